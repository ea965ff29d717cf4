// Prints, once the start page has loaded, the wall-clock time in nanoseconds and the peak
// resident memory, then quits. "--minimal" loads the page in a bare QWebEngineView; otherwise the
// whole program starts as Project1 does. bench/start.sh drives both and compares them.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>

#include "admin/ui/form4.h"
#include "admin/ui/form7.h"
#include "app/about.h"
#include "app/browser/browser.h"
#include "app/form1.h"
#include "app/form2.h"
#include "app/form3.h"
#include "app/shell/webengine_env.h"
#include "testing/ui/form5.h"
#include "testing/ui/form6.h"

namespace {

void report() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld\n",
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

    QApplication::setApplicationName(QStringLiteral("Велорна"));
    TForm1 form1(MainWindowOptions{programDir, true});
    QObject::connect(form1.browser(), &Browser::loadCompleted, &form1, [] { report(); });
    TForm2 form2(&form1);
    TForm3 form3(form1, &form1);
    TForm4 form4(form1.courseTable(), &form1);
    TForm5 form5(&form1);
    TForm6 form6(&form5);
    form5.setDurationDialog(&form6);
    TForm7 form7(&form1);
    TAbout about(&form1);
    form1.setDialogs({&form2, &form3, &form4, &form5, &form7, &about});
    form1.showMaximized();
    return QApplication::exec();
}
