#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtWebEngineQuick>
#include <cstdio>

#include "shell/accessibility.h"
#include "shell/quiet_start.h"
#include "shell/webengine_env.h"

int main(int argc, char** argv) {
    // Window tests never need a display, also when CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever a window or the web engine keeps in the user's folders (downloads, caches,
    // settings) goes to a home of the run's own, removed at the end.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velorna-test-home-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary home folder: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    // The runtime folder too, where the session gives none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = home.path() + QStringLiteral("/runtime");
        QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    shell::prepareQuietStart();
    shell::prepareWebEngineProcess();
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    shell::preparePageAccessibility();
    shell::installAccessibility();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
