/*
 * Decodes and encodes one UTF-8 character at a time. The reader reports a fault as length 0 plus a
 * byte position, so a caller tests the length before it uses the code point or moves on. The
 * writer picks the shortest form from the value alone and does not check it.
 */
#include "codepage/utf8.h"

namespace codepage {

// `pos` must be less than `text.size()`, because the lead byte is read before any length check.
Utf8Sequence ReadUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return {lead, 1, 0};
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0, pos};
    }
    if (length > text.size() - pos) return {0, 0, pos};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) return {0, 0, pos + k};
        // Each continuation byte adds six bits: 0xD0 0x93 starts as 0x10 and becomes 0x10 << 6 |
        // 0x13 = 0x413.
        c = (c << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: 0xC0 0x80 decodes to 0, below 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0, pos};
    return {c, length, 0};
}

std::size_t WriteUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace codepage
