#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the user typed, as the index's terms.
namespace search {

// The word's term: its folded form cut to its Russian stem; Latin words and numbers stay whole.
std::string Term(const std::string& folded);

// The words a page must hold: each group is a word, or the words of a "quoted phrase" in order.
struct ParsedQuery {
    std::vector<std::vector<std::string>> groups;  // terms
    bool Empty() const { return groups.empty(); }
};

// Words outside quotes each make a group; the words between a pair of quotes make one (a quote
// left open runs to the end).
ParsedQuery ParseQuery(std::string_view text);

}  // namespace search
