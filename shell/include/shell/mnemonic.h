#pragma once

// A caption as shown: the text of a menu item or button without its mnemonic mark ("&&" is one
// ampersand).
#include <QString>

namespace shell {

inline QString shownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace shell
