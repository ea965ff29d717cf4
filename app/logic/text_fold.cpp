/*
 * Lower-cases UTF-8 text without locale data, leaving bytes that are not valid UTF-8 as they are.
 * LowerCase cuts one sequence at a time off the front, decodes it to a code point, maps that
 * through fixed ranges of Latin, Greek and Cyrillic letters and encodes the result again. Nothing
 * is shared between calls.
 */
#include "app/logic/text_fold.h"

#include <cstdint>
#include <optional>

namespace logic {
namespace {

// The length is the number of bytes the sequence took, which is how far the caller moves on.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// One UTF-8 sequence at the start of `text`; nullopt for a byte that begins no valid sequence.
std::optional<Decoded> decode(std::string_view text) {
    // char may be signed, so bytes are made unsigned before they are compared and shifted. The
    // text must not be empty, as byte(0) is read unchecked; LowerCase's loop condition ensures
    // that.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    char32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: D0 AF gives 0x10, then 0x10 << 6 | 0x2F = 0x42F,
        // the letter Я.
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length; the first two entries are unused. A smaller code point was
    // written in more bytes than it needs: C1 81 decodes to 0x41, below 0x80, and is rejected.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    return Decoded{codePoint, length};
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Blocks where a capital and its small letter stand side by side, the capital first.
bool isEvenCapitalOfPair(char32_t c) {
    // The gaps are deliberate: 0x0130 has its own rule in lower, and 0x0138 is a small letter with
    // no capital beside it.
    return (inRange(c, 0x0100, 0x012F) || inRange(c, 0x0132, 0x0137) ||
            inRange(c, 0x014A, 0x0177) || inRange(c, 0x0460, 0x0481) ||
            inRange(c, 0x048A, 0x04BF) || inRange(c, 0x04D0, 0x052F)) &&
           c % 2 == 0;
}

// In these blocks the capitals have odd numbers, such as 0x0139 followed by its small letter
// 0x013A.
bool isOddCapitalOfPair(char32_t c) {
    return (inRange(c, 0x0139, 0x0148) || inRange(c, 0x0179, 0x017E) ||
            inRange(c, 0x04C1, 0x04CE)) &&
           c % 2 == 1;
}

char32_t lower(char32_t c) {
    if (inRange(c, U'A', U'Z')) return c + 0x20;
    // 0x00D7 is the multiplication sign; adding 0x20 would turn it into the division sign.
    if (inRange(c, 0x00C0, 0x00DE) && c != 0x00D7) return c + 0x20;
    if (c == 0x0130) return U'i';                                    // İ
    if (c == 0x0178) return 0x00FF;                                  // Ÿ
    // 0x03A2 is not assigned to a letter, and shifting it would give 0x03C2, the final small
    // sigma.
    if (inRange(c, 0x0391, 0x03AB) && c != 0x03A2) return c + 0x20;  // Greek
    if (inRange(c, 0x0400, 0x040F)) return c + 0x50;                 // Ѐ..Џ, Ё among them
    if (inRange(c, 0x0410, 0x042F)) return c + 0x20;                 // А..Я
    if (c == 0x04C0) return 0x04CF;                                  // Ӏ
    if (isEvenCapitalOfPair(c) || isOddCapitalOfPair(c)) return c + 1;
    return c;
}

}  // namespace

std::string LowerCase(std::string_view utf8) {
    std::string out;
    // The input's size is enough: no mapping in lower needs more bytes than its capital, and İ
    // even shrinks from two bytes to one.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::optional<Decoded> decoded = decode(utf8);
        if (!decoded) {
            // Just one byte is passed over, so decoding resumes right after it: in C0 followed by
            // Z the C0 is kept and Z still becomes z.
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        encode(lower(decoded->codePoint), out);
        utf8.remove_prefix(decoded->length);
    }
    return out;
}

}  // namespace logic
