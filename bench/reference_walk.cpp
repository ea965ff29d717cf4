// The references of the page walk benchmark: a bare web view that shows the pages given one
// after another without end, as the program's "walk" bench mode does with its contents tree.
// "widget" is one QWebEngineView; "quick" one Quick WebEngineView in a QQuickView embedded in a
// widget by a window container, as the program's viewer is. Prints "start page shown" once the
// first page has loaded, then "page N" as the N-th page after it has loaded.
// Usage: velorna_reference_walk widget|quick PAGE...
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtWebEngineQuick>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/bench_mode.h"
#include "shell/webengine_env.h"

namespace {

// The page of the "quick" reference; it reports each finished load to `walk`.
constexpr const char* kQuickPage = R"(
import QtQuick
import QtWebEngine
WebEngineView {
    required property QtObject walk
    onLoadingChanged: (info) => {
        if (info.status !== WebEngineLoadingInfo.LoadStartedStatus) walk.shown();
    }
}
)";

// Loads the next page through `load` a moment after each page has been shown.
class Walk final : public QObject {
    Q_OBJECT
public:
    Walk(std::vector<QUrl> pages, std::function<void(const QUrl&)> load)
        : pages_(std::move(pages)), load_(std::move(load)) {}

    void start() { load_(pages_.front()); }

    Q_INVOKABLE void shown() {
        if (loads_ == 0) {
            std::printf("start page shown\n");
        } else {
            std::printf("page %d\n", loads_);
        }
        std::fflush(stdout);
        ++loads_;
        QTimer::singleShot(kBenchWalkPauseMs, this, [this] {
            load_(pages_[static_cast<std::size_t>(loads_) % pages_.size()]);
        });
    }

private:
    std::vector<QUrl> pages_;
    std::function<void(const QUrl&)> load_;
    int loads_ = 0;
};

int walkWidget(std::vector<QUrl> pages) {
    QWebEngineView view;
    Walk walk(std::move(pages), [&view](const QUrl& url) { view.setUrl(url); });
    QObject::connect(&view, &QWebEngineView::loadFinished, &walk, &Walk::shown);
    walk.start();
    view.showMaximized();
    return QApplication::exec();
}

int walkQuick(std::vector<QUrl> pages) {
    QWidget window;
    QQuickItem* page = nullptr;
    Walk walk(std::move(pages), [&page](const QUrl& url) { page->setProperty("url", url); });
    auto* quick = new QQuickView;
    QQmlComponent component(quick->engine());
    component.setData(kQuickPage, QUrl(QStringLiteral("qrc:/reference_walk.qml")));
    page = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("walk"), QVariant::fromValue<QObject*>(&walk)}}));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    quick->setResizeMode(QQuickView::SizeRootObjectToView);
    quick->setContent(component.url(), &component, page);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(QWidget::createWindowContainer(quick, &window));
    walk.start();
    window.showMaximized();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    const bool quick = argc > 1 && QByteArray(argv[1]) == "quick";
    if (quick) QtWebEngineQuick::initialize();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    std::vector<QUrl> pages;
    for (int i = 2; i < argc; ++i)
        pages.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    return quick ? walkQuick(std::move(pages)) : walkWidget(std::move(pages));
}

#include "reference_walk.moc"
