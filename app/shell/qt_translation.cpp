#include "app/shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace shell {

bool installQtTranslation() {
    // Lives as long as the application, which keeps only a pointer to it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        std::fprintf(stderr,
                     "Нет перевода Qt qtbase_ru в %s: стандартные окна будут на английском. Он "
                     "входит в пакет qt6-translations-l10n.\n",
                     qPrintable(folder));
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace shell
