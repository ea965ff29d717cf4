#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/query.h"

// The few lines of a page around its match.
namespace search {

struct SnippetPart {
    std::string text;
    bool marked = false;  // a word of the query
};

struct Snippet {
    std::vector<SnippetPart> parts;
    // What the viewer's find should look for to show the first match: the phrase as the page
    // writes it, or the first matched word's stem as the page writes it (so that every form of
    // the word is found). Empty when the text holds no word of the query.
    std::string find;
};

// About `length` bytes of the text around the place where most words of the query stand close
// together, each word of the query marked; "…" where the text goes on.
Snippet MakeSnippet(std::string_view text, const ParsedQuery& query, std::size_t length = 200);

// The parts as one line.
std::string PlainText(const Snippet& snippet);

}  // namespace search
