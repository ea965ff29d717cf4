#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace check {

// Byte offset of the first byte that does not belong to a well-formed UTF-8 sequence.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 holding at least one character beyond ASCII.
bool LooksLikeUtf8(std::string_view bytes);

// The text for a terminal: each byte outside well-formed UTF-8 (a file name in another code
// page) as \xNN, and each control character likewise (\n, \r and \t as themselves escaped), so
// a name can neither garble the output nor break its lines.
std::string PrintableText(std::string_view text);

// 1-based number of the line that holds byte `offset` (lines end at LF).
int LineOfOffset(std::string_view text, std::size_t offset);

}  // namespace check
