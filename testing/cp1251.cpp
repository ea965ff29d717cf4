/*
 * Converts between Windows-1251 bytes and UTF-8. Decoding copies ready UTF-8 forms from a table
 * built on first use; encoding goes through a strict UTF-8 decoder and then looks up the byte of
 * each code point. FindUnencodable makes the same walk as EncodeWindows1251 but reports where and
 * why it stops, so callers can check a text before the encoder would throw.
 */
#include "testing/cp1251.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace quiz {
namespace {

// Code points of the bytes 0x80 to 0xFF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// ASCII maps to itself, the middle range through the table, and the top 64 bytes by offset: 0xE0
// gives 0x0410 + 0x20 = U+0430.
char32_t CodePoint(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte < 0xC0) return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

// Inverse of CodePoint. Table entries are distinct, so every byte survives the round trip. U+2116
// sits at index 57 and gives 0x80 + 57 = 0xB9.
std::optional<unsigned char> ByteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The UTF-8 form of every byte, at most three bytes long.
struct Utf8Form {
    // Only the first `length` bytes count; there is no terminating zero.
    char bytes[3];
    unsigned char length;
};

std::array<Utf8Form, 256> MakeUtf8Forms() {
    std::array<Utf8Form, 256> forms{};
    // An int counter, since an unsigned char would wrap to 0 before reaching 256.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t cp = CodePoint(static_cast<unsigned char>(byte));
        Utf8Form& f = forms[static_cast<std::size_t>(byte)];
        if (cp < 0x80) {
            f = {{static_cast<char>(cp)}, 1};
        } else if (cp < 0x800) {
            // U+0410 becomes 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 = 0x90.
            f = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
        } else {
            // U+20AC becomes E2 82 AC. Three bytes suffice because no code point here exceeds
            // 0xFFFF.
            f = {
                {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (cp & 0x3F))},
                3};
        }
    }
    return forms;
}

struct Decoded {
    char32_t cp = 0;
    std::size_t length = 0;  // bytes taken; 0 for invalid UTF-8
};

// One UTF-8 sequence at `pos`, strictly: no overlong forms, no surrogates.
Decoded DecodeUtf8(std::string_view s, std::size_t pos) {
    // `pos` must lie inside the text; both callers' loops ensure it.
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte in lead position, or 0xF8 and above.
        return {};
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + length > s.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[pos + k]);
        if ((next & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

}  // namespace

std::string DecodeWindows1251(std::string_view bytes) {
    // Initialised once, on the first call; the language makes this safe across threads.
    static const std::array<Utf8Form, 256> forms = MakeUtf8Forms();
    // Three bytes per input byte is the worst case, so the copy loop needs no bounds checks. The
    // final resize trims the surplus.
    std::string out(bytes.size() * 3, '\0');
    char* next = out.data();
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would index outside the table.
        const Utf8Form& f = forms[static_cast<unsigned char>(c)];
        for (unsigned char k = 0; k < f.length; ++k) *next++ = f.bytes[k];
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::optional<Unencodable> FindUnencodable(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Decoded d = DecodeUtf8(utf8, pos);
        // Invalid UTF-8 has no known length, so a single byte is reported with the flag true. A
        // valid character without a Windows-1251 byte is reported whole, with false.
        if (d.length == 0) return Unencodable{pos, std::string(utf8.substr(pos, 1)), true};
        if (!ByteOf(d.cp)) return Unencodable{pos, std::string(utf8.substr(pos, d.length)), false};
        pos += d.length;
    }
    return std::nullopt;
}

std::string EncodeWindows1251(std::string_view utf8) {
    // Each character takes at least one UTF-8 byte and yields exactly one output byte, so the
    // input size is enough.
    std::string out(utf8.size(), '\0');
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Decoded d = DecodeUtf8(utf8, pos);
        // Length must be tested first: a failed decode leaves cp at 0, which ByteOf would accept
        // as a NUL byte.
        const std::optional<unsigned char> byte = d.length == 0 ? std::nullopt : ByteOf(d.cp);
        if (!byte) throw std::invalid_argument("text has no Windows-1251 form");
        out[length++] = static_cast<char>(*byte);
        pos += d.length;
    }
    out.resize(length);
    return out;
}

}  // namespace quiz
