#include "search/words.h"

#include "codepage/utf8.h"

namespace search {
namespace {

bool IsWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           c == U'_' || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F);
}

char32_t Folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c == U'Ё' || c == U'ё') return U'е';
    if (c >= U'А' && c <= U'Я') return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;  // Ѐ…Џ
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek capitals
    return c;
}

}  // namespace

std::vector<Word> Words(std::string_view text) {
    std::vector<Word> words;
    words.reserve(text.size() / 8);
    Word word;
    bool inWord = false;
    char buffer[codepage::kMaxUtf8Length];
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        char32_t c = byte;
        std::size_t length = 1;
        const unsigned char next =
            pos + 1 < text.size() ? static_cast<unsigned char>(text[pos + 1]) : 0;
        if (byte >= 0xC2 && byte < 0xE0 && (next & 0xC0) == 0x80) {
            // Two bytes, as every Cyrillic letter: read here, most of the text being such.
            c = static_cast<char32_t>(((byte & 0x1F) << 6) | (next & 0x3F));
            length = 2;
        } else if (byte >= 0x80) {
            const codepage::Utf8Sequence sequence = codepage::ReadUtf8(text, pos);
            c = sequence.length == 0 ? 0 : sequence.codePoint;
            length = sequence.length == 0 ? 1 : sequence.length;
        }
        if (IsWordChar(c)) {
            if (!inWord) {
                word = Word{pos, 0, {}};
                inWord = true;
            }
            word.folded.append(buffer, codepage::WriteUtf8(Folded(c), buffer));
            word.length = pos + length - word.offset;
        } else if (inWord) {
            words.push_back(std::move(word));
            inWord = false;
        }
        pos += length;
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

}  // namespace search
