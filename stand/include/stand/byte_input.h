#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stand {

// How the student types the bytes to send.
enum class ByteForm { kCp866, kWindows1251, kAscii, kHex, kDecimal };

// The bytes typed, or a Russian message that says why there are none.
struct ByteInput {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// Characters in a code page, one byte each; numbers separated by blanks, hexadecimal with or
// without "0x", or decimal 0..255. A character the code page cannot hold is refused, never
// replaced.
ByteInput ParseBytes(std::string_view utf8, ByteForm form);

// The character a byte stands for in the form's code page (ASCII for numbers), as UTF-8; empty
// for a control character.
std::string CharacterOf(std::uint8_t byte, ByteForm form);

// What a screen reader says of a character received: «Принят байт 0x41 ("A"), ошибок нет».
// `errors` holds the LSR bits OE, PE, FE and BI.
std::string DescribeReceived(std::uint8_t byte, std::uint8_t errors, ByteForm form);

}  // namespace stand
