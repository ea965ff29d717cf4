#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The single-byte code pages of the program's files: DOS Cyrillic 866 (the OEM code page) and
// Windows-1251. Every byte has a character, so a file's bytes come back unchanged when the text
// read from them is written again.
enum class Id { Cp866, Windows1251 };

// "CP866", "Windows-1251".
const char* Name(Id id);

// The code page's bytes as UTF-8.
std::string Decode(Id id, std::string_view bytes);

// Where a UTF-8 text has no form in a code page.
struct Unencodable {
    std::size_t offset = 0;     // byte offset in the UTF-8 text
    std::string character;      // the character; for invalid UTF-8 the byte at `offset`
    char32_t codePoint = 0;     // the character's code point; 0 for invalid UTF-8
    bool invalidUtf8 = false;   // the text is not UTF-8 from `offset` on
    unsigned char badByte = 0;  // for invalid UTF-8: the first byte that breaks the sequence
};

// The first character of `utf8` that the code page cannot hold, or the first place where it is
// not valid UTF-8; nothing when every character has a byte.
std::optional<Unencodable> FindUnencodable(Id id, std::string_view utf8);

// UTF-8 to the code page. Precondition: FindUnencodable(id, utf8) is empty; otherwise throws
// std::invalid_argument.
std::string Encode(Id id, std::string_view utf8);

}  // namespace codepage
