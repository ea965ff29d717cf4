#include "stand/byte_input.h"

#include <cstdio>

#include "codepage/code_pages.h"
#include "codepage/utf8.h"

namespace stand {
namespace {

constexpr std::uint8_t kOverrun = 0x02;
constexpr std::uint8_t kParity = 0x04;
constexpr std::uint8_t kFraming = 0x08;
constexpr std::uint8_t kBreak = 0x10;

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

ByteInput Characters(std::string_view utf8, ByteForm form) {
    ByteInput input;
    if (form == ByteForm::kAscii) {
        for (std::size_t pos = 0; pos < utf8.size();) {
            const codepage::Utf8Sequence sequence = codepage::ReadUtf8(utf8, pos);
            if (sequence.length == 0) return {{}, "Текст не в кодировке UTF-8"};
            if (sequence.codePoint > 0x7F) {
                return {{},
                        "Символ «" + std::string(utf8.substr(pos, sequence.length)) +
                            "» не входит в ASCII: там только коды 0…127. Выберите CP866 или "
                            "Windows-1251 либо введите код числом"};
            }
            input.bytes.push_back(static_cast<std::uint8_t>(sequence.codePoint));
            pos += sequence.length;
        }
        return input;
    }
    const codepage::Id id =
        form == ByteForm::kCp866 ? codepage::Id::Cp866 : codepage::Id::Windows1251;
    if (const auto bad = codepage::FindUnencodable(id, utf8)) {
        if (bad->invalidUtf8) return {{}, "Текст не в кодировке UTF-8"};
        return {{},
                "Символа «" + bad->character + "» нет в кодовой странице " + codepage::Name(id) +
                    ": выберите другую или введите код числом"};
    }
    const std::string bytes = codepage::Encode(id, utf8);
    input.bytes.assign(bytes.begin(), bytes.end());
    return input;
}

ByteInput Numbers(std::string_view text, bool hex) {
    ByteInput input;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == ',') {
            ++pos;
            continue;
        }
        std::size_t end = text.find_first_of(" ,", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(pos, end - pos);
        const std::string shown(token);
        if (hex && token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
            token.remove_prefix(2);
        }
        unsigned value = 0;
        bool digits = !token.empty() && token.size() <= 8;
        for (const char c : token) {
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) digits = false;
            if (!digits) break;
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        }
        if (!digits) {
            return {{},
                    "«" + shown + "» — не " +
                        (hex ? "шестнадцатеричное число (цифры 0–9 и A–F, можно с 0x)"
                             : "десятичное число")};
        }
        if (value > 0xFF) {
            return {{}, "Число " + shown + " не помещается в байт: допустимо " +
                            (hex ? "от 00 до FF" : "от 0 до 255")};
        }
        input.bytes.push_back(static_cast<std::uint8_t>(value));
        pos = end;
    }
    return input;
}

}  // namespace

ByteInput ParseBytes(std::string_view utf8, ByteForm form) {
    ByteInput input;
    switch (form) {
        case ByteForm::kHex: input = Numbers(utf8, true); break;
        case ByteForm::kDecimal: input = Numbers(utf8, false); break;
        default: input = Characters(utf8, form); break;
    }
    if (input.error.empty() && input.bytes.empty()) {
        input.error = form == ByteForm::kHex || form == ByteForm::kDecimal
                          ? "Введите число от 0 до 255 (" +
                                std::string(form == ByteForm::kHex ? "от 00 до FF" : "десятичное") +
                                ")"
                          : "Введите символ для передачи";
    }
    return input;
}

std::string CharacterOf(std::uint8_t byte, ByteForm form) {
    if (byte < 0x20 || byte == 0x7F) return {};
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    if (form != ByteForm::kCp866 && form != ByteForm::kWindows1251) return {};
    const std::string character = codepage::Decode(
        form == ByteForm::kCp866 ? codepage::Id::Cp866 : codepage::Id::Windows1251,
        std::string(1, static_cast<char>(byte)));
    // A byte the code page leaves unassigned reads as a C1 control, U+0080..U+009F.
    const bool control = character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
                         static_cast<unsigned char>(character[1]) < 0xA0;
    return control ? std::string() : character;
}

std::string DescribeReceived(std::uint8_t byte, std::uint8_t errors, ByteForm form) {
    std::string text = "Принят байт " + Hex(byte);
    const std::string character = CharacterOf(byte, form);
    if (!character.empty()) text += " (\"" + character + "\")";
    std::vector<std::string> found;
    if (errors & kBreak) found.push_back("разрыв линии (BI)");
    if (errors & kFraming) found.push_back("кадра (FE)");
    if (errors & kParity) found.push_back("чётности (PE)");
    if (errors & kOverrun) found.push_back("переполнение (OE)");
    if (found.empty()) return text + ", ошибок нет";
    text += found.size() == 1 ? ", ошибка: " : ", ошибки: ";
    for (std::size_t i = 0; i < found.size(); ++i) text += (i ? ", " : "") + found[i];
    return text;
}

}  // namespace stand
