/*
 * Lowercases UTF-8 text by the rules of Qt's current default locale.
 */
#include "app/text_case.h"

#include <QLocale>

#include "shell/qstr.h"

namespace text_case {

std::string lower(std::string_view utf8) {
    return shell::fromQ(QLocale().toLower(shell::toQ(std::string(utf8))));
}

}  // namespace text_case
