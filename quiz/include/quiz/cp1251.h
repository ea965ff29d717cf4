#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codepage/code_pages.h"

// Question files are Windows-1251 text.
namespace quiz {

// Windows-1251 bytes to UTF-8. Every byte has a character (0x98, unassigned in the code page,
// stands for U+0098 so that any file's bytes come back unchanged when written again).
inline std::string DecodeWindows1251(std::string_view bytes) {
    return codepage::Decode(codepage::Id::Windows1251, bytes);
}

using codepage::Unencodable;

// The first character of `utf8` that has no Windows-1251 byte; nothing when all have one.
inline std::optional<Unencodable> FindUnencodable(std::string_view utf8) {
    return codepage::FindUnencodable(codepage::Id::Windows1251, utf8);
}

// Whether the text holds a CR or an LF.
inline bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// UTF-8 to Windows-1251. Precondition: FindUnencodable(utf8) is empty; otherwise throws
// std::invalid_argument.
inline std::string EncodeWindows1251(std::string_view utf8) {
    return codepage::Encode(codepage::Id::Windows1251, utf8);
}

}  // namespace quiz
