// The reference of the viewer benchmarks: QApplication and one QWebEngineView, maximized, on the
// page given. Prints "start page shown" once the page has loaded; with "scroll" it then scrolls
// the page as the program's "scroll" bench mode does.
// Usage: velorna_reference_viewer PAGE [scroll]
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "app/bench_mode.h"
#include "shell/webengine_env.h"

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const bool scroll = argc > 2 && QByteArray(argv[2]) == "scroll";
    QWebEngineView view;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view, scroll, once] {
        QObject::disconnect(*once);
        std::printf("start page shown\n");
        std::fflush(stdout);
        if (scroll) view.page()->runJavaScript(QString::fromLatin1(kBenchScrollScript));
    });
    view.setUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.showMaximized();
    return QApplication::exec();
}
