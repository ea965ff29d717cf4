#include "quiz/file_messages.h"

namespace quiz {

std::string Quoted(const std::string& text) {
    if (text.empty()) return "пустая строка";
    constexpr int kMaxCharacters = 40;
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool startsCharacter = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kMaxCharacters)
            return "«" + text.substr(0, pos) + "…»";
    }
    return "«" + text + "»";
}

}  // namespace quiz
