#include "app/browser/browser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <array>
#include <stdexcept>

#include "app/browser/address.h"
#include "app/browser/browser_page.h"
#include "app/browser/browser_view.h"
#include "app/browser/find_bar.h"
#include "app/browser/page_access_interceptor.h"
#include "app/browser/page_printer.h"
#include "app/logic/page_file.h"
#include "app/shell/dialogs.h"

namespace {

// An editing command of the shown page. The engine edits only a focused page, so the page takes
// the keyboard focus first, as a click into it would give.
void editPage(QWebEngineView* view, QWebEnginePage::WebAction action, const char* what) {
    if (view->url().isEmpty()) throw std::runtime_error(what);
    view->setFocus(Qt::OtherFocusReason);
    view->page()->triggerAction(action);
}

}  // namespace

Browser::Browser(QWidget* parent)
    : QWidget(parent),
      view_(new BrowserView(this)),
      findBar_(new FindBar(view_, this)),
      printer_(new PagePrinter(view_, this)),
      access_(PageAccessInterceptor::of(view_->page()->profile())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(view_, 1);
    connect(view_, &QWebEngineView::loadStarted, this,
            [this] { readyState_ = kReadyStateLoading; });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        readyState_ = kReadyStateComplete;
        emit loadCompleted(ok);
    });
    connect(view_->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            &Browser::OnDownloadRequested);
    setTextSize(textSizeLevel_);

    // The shortcut of the viewer's container also fires while a text field of the page has
    // the focus.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &Browser::OpenFindBar);
}

Browser::~Browser() = default;

int Browser::textSizePixels(int level) {
    static constexpr std::array<int, 5> sizes{12, 14, 16, 19, 22};
    if (level < 0 || level >= static_cast<int>(sizes.size()))
        throw std::runtime_error("Недопустимый размер текста: " + std::to_string(level));
    return sizes[static_cast<std::size_t>(level)];
}

void Browser::setTextSize(int level) {
    // A zoom of the page, so that fonts the page gives in pixels grow too.
    view_->setZoomFactor(static_cast<double>(textSizePixels(level)) / textSizePixels(2));
    textSizeLevel_ = level;
}

void Browser::setPrintDialogs(std::unique_ptr<PrintDialogs> dialogs) {
    printer_->setDialogs(std::move(dialogs));
}

void Browser::Navigate(const QString& address) {
    readyState_ = kReadyStateLoading;
    view_->setUrl(addressToUrl(address));
}

void Browser::OpenFile(const QString& path) {
    logic::CheckPageFile(QFile::encodeName(path).toStdString());
    access_->addOpenedFile(path);
    Navigate(path);
}

void Browser::setCourseFolder(const QString& folder) { access_->setCourseFolder(folder); }

void Browser::GoBack() {
    if (!view_->history()->canGoBack()) throw std::runtime_error("Нет предыдущей страницы");
    view_->back();
}

void Browser::GoForward() {
    if (!view_->history()->canGoForward()) throw std::runtime_error("Нет следующей страницы");
    view_->forward();
}

void Browser::Refresh() {
    if (view_->url().isEmpty()) throw std::runtime_error("Нет страницы для обновления");
    view_->reload();
}

void Browser::ExecWB(int command, int /*option*/, const QVariant& input) {
    QWebEnginePage* page = view_->page();
    const auto requirePage = [page](const char* what) {
        if (page->url().isEmpty()) throw std::runtime_error(what);
    };
    switch (command) {
        case Zoom:
            return setTextSize(input.toInt());
        case SaveAs:
            requirePage("Нет страницы для сохранения");
            return SaveAsDialog();
        case Print:
            requirePage("Нет страницы для печати");
            return printer_->Print(window());
        case PrintPreview:
            requirePage("Нет страницы для просмотра");
            return printer_->PrintPreview(window());
        case PageSetup:
            return printer_->PageSetup(window());
        case Undo:
            return editPage(view_, QWebEnginePage::Undo, "Нет страницы для отмены");
        case Cut:
            return editPage(view_, QWebEnginePage::Cut, "Нет страницы для вырезания");
        case Copy:
            return editPage(view_, QWebEnginePage::Copy, "Нет страницы для копирования");
        case Paste:
            return editPage(view_, QWebEnginePage::Paste, "Нет страницы для вставки");
        default:
            throw std::runtime_error("Команда просмотра не поддерживается: " +
                                     std::to_string(command));
    }
}

void Browser::SaveAsDialog() {
    QString path =
        shell::dialogs().saveFile(window(), QStringLiteral("Сохранить веб-страницу"),
                                  QStringLiteral("Веб-страница, полностью (*.html *.htm)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".html");
    // The page goes with a folder of its pictures beside it, so that it opens again whole.
    view_->page()->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
}

void Browser::OnDownloadRequested(QWebEngineDownloadRequest* request) {
    if (request->page() != view_->page()) return;
    // Other downloads from the course pages are not taken: the engine drops them.
    if (!request->isSavePageDownload()) return;
    const QString path =
        QDir(request->downloadDirectory()).absoluteFilePath(request->downloadFileName());
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, path] {
        if (request->isFinished())
            emit saveFinished(path,
                              request->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
}

void Browser::OpenFindBar() { findBar_->open(); }

bool Browser::HasDocument() const { return !view_->url().isEmpty(); }

void Browser::FocusDocument() {
    view_->setFocus(Qt::OtherFocusReason);
    view_->page()->runJavaScript(QStringLiteral("window.focus();"));
}

QString Browser::currentAddress() const { return view_->url().toString(); }
