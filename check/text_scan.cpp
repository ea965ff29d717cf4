#include "check/text_scan.h"

#include <algorithm>
#include <cstdio>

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

std::string PrintableText(std::string_view text) {
    std::string out;
    const auto escape = [&out](unsigned char byte) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02X", byte);
        out += code;
    };
    for (std::size_t i = 0; i < text.size();) {
        const codepage::Utf8Sequence sequence = codepage::ReadUtf8(text, i);
        const char32_t c = sequence.codePoint;
        if (sequence.length == 0) {
            escape(static_cast<unsigned char>(text[i++]));
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            for (std::size_t k = 0; k < sequence.length; ++k)
                escape(static_cast<unsigned char>(text[i + k]));
        } else {
            out.append(text.substr(i, sequence.length));
        }
        i += sequence.length;
    }
    return out;
}

int LineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

}  // namespace check
