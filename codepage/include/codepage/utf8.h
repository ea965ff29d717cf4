#pragma once

#include <cstddef>
#include <string_view>

namespace codepage {

// The longest UTF-8 form of one code point.
inline constexpr std::size_t kMaxUtf8Length = 4;

// One UTF-8 sequence as ReadUtf8 found it.
struct Utf8Sequence {
    char32_t codePoint = 0;
    std::size_t length = 0;   // bytes of the sequence; 0 when they are not valid UTF-8
    std::size_t badByte = 0;  // for invalid UTF-8: offset of the first byte that breaks it
};

// The sequence at `pos` (< text.size()), read strictly: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no sequence cut short.
Utf8Sequence ReadUtf8(std::string_view text, std::size_t pos);

// Writes the UTF-8 form of `c` (a code point, not a surrogate) at `out`; returns its length.
std::size_t WriteUtf8(char32_t c, char* out);

}  // namespace codepage
