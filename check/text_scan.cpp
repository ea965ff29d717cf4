/*
 * Finds where bytes stop being UTF-8, guesses whether text is UTF-8, and turns offsets into line
 * numbers.
 */
#include "check/text_scan.h"

#include <algorithm>

#include "codepage/utf8.h"

namespace check {

std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = codepage::ReadUtf8(bytes, i).length;
        // Length 0 marks an invalid sequence; adding it to i would loop forever.
        if (length == 0) return i;
        i += length;
    }
    return std::nullopt;
}

// Pure ASCII gives false, since it reads the same in Windows-1251.
bool LooksLikeUtf8(std::string_view bytes) {
    const bool beyondAscii = std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && !FirstInvalidUtf8(bytes);
}

int LineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

}  // namespace check
