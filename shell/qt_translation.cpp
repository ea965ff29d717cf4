#include "shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>
#include <cstdio>

namespace shell {

bool installQtTranslation() {
    // Qt's own texts: the standard dialogs and buttons, and the page viewer's menu.
    static constexpr std::array kCatalogues{"qtbase_ru", "qtwebengine_ru"};
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char* catalogue : kCatalogues) {
        // Lives as long as the application, which keeps only a pointer to it.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(catalogue), folder) &&
            QCoreApplication::installTranslator(translator))
            continue;
        std::fprintf(stderr,
                     "Нет перевода Qt %s в %s: часть стандартных окон и меню будет на английском. "
                     "Он входит в пакет qt6-translations-l10n.\n",
                     catalogue, qPrintable(folder));
        delete translator;
        all = false;
    }
    return all;
}

}  // namespace shell
