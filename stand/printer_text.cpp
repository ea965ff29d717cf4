#include "stand/printer_text.h"

#include "codepage/utf8.h"

namespace stand {
namespace {

std::size_t CountCharacters(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); ++count) {
        const codepage::Utf8Sequence sequence = codepage::ReadUtf8(utf8, at);
        at += sequence.length == 0 ? 1 : sequence.length;
    }
    return count;
}

}  // namespace

PrinterBytes EncodeForPrinter(codepage::Id codePage, std::string_view utf8) {
    if (utf8.empty()) return {{}, "Введите символы для печати"};
    if (const auto bad = codepage::FindUnencodable(codePage, utf8)) {
        if (bad->invalidUtf8) return {{}, "Текст для печати повреждён: это не UTF-8"};
        return {{},
                "Символа «" + bad->character + "» нет в кодовой странице " +
                    codepage::Name(codePage) + ": принтеру его не передать"};
    }
    if (const std::size_t count = CountCharacters(utf8); count > kMaxPrintedCharacters) {
        return {{},
                "За один раз печатается не больше " + std::to_string(kMaxPrintedCharacters) +
                    " символов, а введено " + std::to_string(count)};
    }
    return {codepage::Encode(codePage, utf8), {}};
}

}  // namespace stand
