/*
 * Converts between UTF-8 and two single-byte code pages. A Page prepares both directions from a
 * table of the upper 128 characters: bytes to ready UTF-8 forms, and characters back to bytes.
 * Decode cannot fail, while Encode throws on text that FindUnencodable would report, so callers
 * who need the reason ask that function first.
 */
#include "codepage/code_pages.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

#include "codepage/utf8.h"
#include "tables.h"

namespace codepage {
namespace {

// Every code point of the upper halves lies in U+0080..U+FFFF: two or three bytes of UTF-8.
constexpr std::size_t kMaxUtf8PerByte = 3;
constexpr bool FitsUtf8PerByte(const UpperHalf& upper) {
    for (const char32_t c : upper) {
        if (c < 0x80 || c >= 0x10000) return false;
    }
    return true;
}
// Decode relies on this when it sizes its buffer; a table with a character beyond U+FFFF stops the
// build.
static_assert(FitsUtf8PerByte(kCp866) && FitsUtf8PerByte(kWindows1251));

// A code page ready for both directions: the UTF-8 form of every byte and the byte of every
// character of the upper half.
class Page {
public:
    Page(const char* name, const UpperHalf& upper) : name_(name) {
        for (std::size_t byte = 0; byte < forms_.size(); ++byte) {
            // The lower half is ASCII in both pages, so the tables begin at byte 0x80: byte 0x85
            // is entry 5.
            const char32_t c = byte < 0x80 ? static_cast<char32_t>(byte) : upper[byte - 0x80];
            forms_[byte].length = static_cast<unsigned char>(WriteUtf8(c, forms_[byte].bytes));
            // ASCII is left out of the map because byteOf answers it without a lookup.
            if (byte >= 0x80) bytes_[c] = static_cast<char>(byte);
        }
    }

    const char* name() const { return name_; }

    // Writes without a bounds check and returns the new end; the caller provides the room.
    char* put(unsigned char byte, char* out) const {
        const Form& f = forms_[byte];
        for (unsigned char k = 0; k < f.length; ++k) *out++ = f.bytes[k];
        return out;
    }

    std::optional<char> byteOf(char32_t c) const {
        if (c < 0x80) return static_cast<char>(c);
        const auto found = bytes_.find(c);
        if (found == bytes_.end()) return std::nullopt;
        return found->second;
    }

private:
    struct Form {
        char bytes[kMaxUtf8Length];
        unsigned char length;
    };

    const char* name_;
    std::array<Form, 256> forms_{};
    std::unordered_map<char32_t, char> bytes_;
};

const Page& PageOf(Id id) {
    // Each page is built once, on the first call of this function, and that initialization is
    // thread-safe.
    static const Page cp866("CP866", kCp866);
    static const Page windows1251("Windows-1251", kWindows1251);
    return id == Id::Windows1251 ? windows1251 : cp866;
}

}  // namespace

const char* Name(Id id) { return PageOf(id).name(); }

std::string Decode(Id id, std::string_view bytes) {
    const Page& page = PageOf(id);
    // Takes room for the longest case, three bytes for each input byte, and cuts the rest off at
    // the end.
    std::string out(bytes.size() * kMaxUtf8PerByte, '\0');
    char* end = out.data();
    for (const char byte : bytes) end = page.put(static_cast<unsigned char>(byte), end);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::optional<Unencodable> FindUnencodable(Id id, std::string_view utf8) {
    const Page& page = PageOf(id);
    for (std::size_t pos = 0; pos < utf8.size();) {
        // ASCII exists in both pages, so it needs neither decoding nor a lookup.
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Sequence s = ReadUtf8(utf8, pos);
        if (s.length == 0)
            return Unencodable{.offset = pos,
                               .character = std::string(utf8.substr(pos, 1)),
                               .invalidUtf8 = true,
                               .badByte = static_cast<unsigned char>(utf8[s.badByte])};
        if (!page.byteOf(s.codePoint))
            return Unencodable{.offset = pos,
                               .character = std::string(utf8.substr(pos, s.length)),
                               .codePoint = s.codePoint};
        pos += s.length;
    }
    return std::nullopt;
}

std::string Encode(Id id, std::string_view utf8) {
    const Page& page = PageOf(id);
    // A character takes at least one byte in UTF-8 and exactly one here, so the result never
    // outgrows the input.
    std::string out(utf8.size(), '\0');
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Sequence s = ReadUtf8(utf8, pos);
        const std::optional<char> byte = s.length == 0 ? std::nullopt : page.byteOf(s.codePoint);
        if (!byte) throw std::invalid_argument(std::string("text has no form in ") + page.name());
        out[length++] = *byte;
        pos += s.length;
    }
    out.resize(length);
    return out;
}

}  // namespace codepage
