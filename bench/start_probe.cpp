// Prints, once the start page has loaded, the wall-clock time in nanoseconds and the peak
// resident memory, then quits. "--minimal" loads the page in a bare QWebEngineView; otherwise the
// whole program starts as Project1 does. bench/start.sh drives both and compares them.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>

#include "app/browser/browser.h"
#include "app/form1.h"
#include "app/project1.h"
#include "app/shell/webengine_env.h"

namespace {

void report() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "%lld %ld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        usage.ru_maxrss);
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

}  // namespace

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QString programDir = QCoreApplication::applicationDirPath() + u'/';

    if (QApplication::arguments().contains(QStringLiteral("--minimal"))) {
        QWebEngineView view;
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [] { report(); });
        view.setUrl(QUrl::fromLocalFile(programDir + QStringLiteral("Info/index.html")));
        view.showMaximized();
        return QApplication::exec();
    }

    SetUpApplication();
    ProgramWindows windows(MainWindowOptions{programDir, true, {}, {}});
    TForm1& form1 = windows.mainWindow();
    QObject::connect(form1.browser(), &Browser::loadCompleted, &form1, [] { report(); });
    form1.showMaximized();
    return QApplication::exec();
}
