#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quiz {

// Windows-1251 bytes to UTF-8. Every byte has a character (0x98, unassigned in the code page,
// stands for U+0098 so that any file's bytes come back unchanged when written again).
std::string DecodeWindows1251(std::string_view bytes);

// A character of a UTF-8 text that Windows-1251 cannot hold.
struct Unencodable {
    std::size_t offset = 0;  // byte offset of the character in the UTF-8 text
    std::string character;   // the character itself, or the bad bytes of invalid UTF-8
    bool invalidUtf8 = false;
};

// The first character of `utf8` that has no Windows-1251 byte; nothing when all have one.
std::optional<Unencodable> FindUnencodable(std::string_view utf8);

// Whether the text holds a CR or an LF.
inline bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// UTF-8 to Windows-1251. Precondition: FindUnencodable(utf8) is empty; otherwise throws
// std::invalid_argument.
std::string EncodeWindows1251(std::string_view utf8);

}  // namespace quiz
