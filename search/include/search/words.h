#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The words of a text as the search sees them: runs of letters, digits and '_', compared with
// case and the difference between ё and е taken away.
namespace search {

struct Word {
    std::size_t offset = 0;  // bytes into the text
    std::size_t length = 0;  // bytes
    std::string folded;      // lower case, ё as е
};

// Every word of the UTF-8 text, in order. Bytes that are no UTF-8 separate words.
std::vector<Word> Words(std::string_view text);

}  // namespace search
