#include "app/browser/browser.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

#include "app/browser/address.h"
#include "app/browser/browser_view.h"
#include "app/browser/find_bar.h"
#include "app/browser/page_access_interceptor.h"
#include "app/browser/page_copy.h"
#include "app/browser/page_encoding.h"
#include "app/browser/page_guards.h"
#include "app/browser/page_printer.h"
#include "app/browser/page_text.h"
#include "app/logic/page_file.h"
#include "shell/dialogs.h"

namespace {

// An editing command of the shown page. The engine edits only a focused page, so the page takes
// the keyboard focus first, as a click into it would give.
void editPage(BrowserView* view, QWebEnginePage::WebAction action, const char* what) {
    if (view->url().isEmpty()) throw std::runtime_error(what);
    view->setFocus(Qt::OtherFocusReason);
    view->triggerAction(action);
}

}  // namespace

Browser::Browser(QWidget* parent)
    : QWidget(parent),
      view_(new BrowserView(this)),
      encoding_(new PageEncoding(view_, this)),
      access_(PageAccessInterceptor::of(view_->profile())),
      copy_(new PageCopy(access_, this)),
      findBar_(new FindBar(view_, this)),
      printer_(new PagePrinter(
          view_, copy_, [this] { return commandAddress(); }, this)) {
    addPageGuards(view_->profile());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(view_, 1);
    connect(view_, &BrowserView::loadStarted, this, [this] {
        readyState_ = kReadyStateLoading;
        copy_->forget();
    });
    connect(view_, &BrowserView::loadFinished, this, [this](bool ok) {
        if (!access_->refusedLead(view_->url())) allowed_ = view_->url();
        encoding_->whenRight(ok, [this](bool shown) {
            readyState_ = kReadyStateComplete;
            Q_EMIT loadCompleted(shown);
        });
    });
    connect(copy_, &PageCopy::saveFinished, this, &Browser::saveFinished);
    setTextSize(textSizeLevel_);

    // The page reports Ctrl+F while it has the focus, also in a text field of the page; the
    // shortcut of the viewer's container fires while the find bar has it.
    connect(view_, &BrowserView::findRequested, this, &Browser::OpenFindBar);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &Browser::OpenFindBar);

    // A screen reader reads the page by Tab from link to link only; the text window reads all.
    connect(view_, &BrowserView::readingRequested, this, &Browser::OpenPageText);
    auto* reading = new QShortcut(QKeySequence(Qt::Key_F7), this);
    reading->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reading, &QShortcut::activated, this, &Browser::OpenPageText);
}

void Browser::OpenPageText() {
    if (view_->url().isEmpty()) return;
    view_->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                         [this](const QVariant& text) {
                             QDialog* shown =
                                 showPageText(window(), view_->title(), text.toString());
                             // Closed, it gives the keyboard back to the page.
                             connect(shown, &QDialog::finished, view_, [this] {
                                 view_->setFocus(Qt::OtherFocusReason);
                             });
                         });
}

Browser::~Browser() = default;

int Browser::textSizePixels(int level) {
    static constexpr std::array<int, 5> sizes{12, 14, 16, 19, 22};
    // Checked before the cast, since a negative level would turn into a huge index.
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

void Browser::Navigate(const QString& address) { load(addressToUrl(address)); }

void Browser::load(const QUrl& url) {
    readyState_ = kReadyStateLoading;
    encoding_->prepare(url);
    view_->setUrl(url);
}

// The check comes first, so a file it refuses is neither added to the opened files nor shown. The
// file is added before Navigate, so that the interceptor knows it when the requests begin.
void Browser::OpenFile(const QString& path) {
    logic::CheckPageFile(QFile::encodeName(path).toStdString());
    access_->addOpenedFile(path);
    Navigate(path);
}

void Browser::setCourseFolder(const QString& folder) { access_->setCourseFolder(folder); }

void Browser::GoBack() {
    if (!view_->canGoBack()) throw std::runtime_error("Нет предыдущей страницы");
    view_->back();
}

void Browser::GoForward() {
    if (!view_->canGoForward()) throw std::runtime_error("Нет следующей страницы");
    view_->forward();
}

void Browser::Refresh() {
    const QUrl address = commandAddress();
    if (address.isEmpty()) throw std::runtime_error("Нет страницы для обновления");
    if (address == view_->url()) {
        view_->reload();
    } else {
        load(address);
    }
}

void Browser::ExecWB(int command, int /*option*/, const QVariant& input) {
    const auto requirePage = [this](const char* what) {
        if (commandAddress().isEmpty()) throw std::runtime_error(what);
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
    copy_->save(commandAddress(), path);
}

void Browser::FindOnPage(const QUrl& page, const QString& text) {
    disconnect(pendingFind_);
    const auto shown = [this, page] { return view_->url().adjusted(QUrl::RemoveFragment) == page; };
    if (readyState_ == kReadyStateComplete && shown()) {
        findBar_->showFor(text);
        return;
    }
    pendingFind_ = connect(this, &Browser::loadCompleted, this, [this, shown, text](bool ok) {
        if (!shown()) return;  // a page on the way
        disconnect(pendingFind_);
        if (ok) findBar_->showFor(text);
    });
}

void Browser::OpenFindBar() { findBar_->open(); }

bool Browser::HasDocument() const { return !view_->url().isEmpty(); }

void Browser::FocusDocument() {
    view_->setFocus(Qt::OtherFocusReason);
    // The line above focuses the widget that holds the page; the script then gives the focus to
    // the document inside it.
    view_->runJavaScript(QStringLiteral("window.focus();"));
}

QString Browser::currentAddress() const { return view_->url().toString(); }

QUrl Browser::commandAddress() const {
    return access_->refusedLead(view_->url()) ? allowed_ : view_->url();
}
