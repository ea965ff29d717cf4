/*
 * Converts UTF-8 text to a table's code page, or throws an error fit to show the user. The text is
 * checked before it is encoded, so the message can give either the malformed byte in hex or the
 * character with its code point.
 */
#include "course/codepage.h"

#include <cstdio>

namespace course::codepage {

std::string FromUtf8(Id id, std::string_view utf8) {
    if (const std::optional<::codepage::Unencodable> bad = ::codepage::FindUnencodable(id, utf8)) {
        char code[16];
        if (bad->invalidUtf8) {
            std::snprintf(code, sizeof code, "0x%02X", bad->badByte);
            throw TextEncodingError(std::string("Текст не в кодировке UTF-8 (неверный байт ") +
                                    code + ")");
        }
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad->codePoint));
        throw TextEncodingError("Символ «" + bad->character + "» (" + code +
                                ") нельзя записать в кодировке " + Name(id));
    }
    return ::codepage::Encode(id, utf8);
}

}  // namespace course::codepage
