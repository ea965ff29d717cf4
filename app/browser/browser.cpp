#include "app/browser/browser.h"

#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <array>
#include <stdexcept>

#include "app/browser/browser_page.h"
#include "app/browser/browser_view.h"

namespace {

QUrl addressToUrl(const QString& address) {
    const QUrl url(address);
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
}

void requireAction(QWebEnginePage* page, QWebEnginePage::WebAction action, const char* what) {
    if (page->url().isEmpty()) throw std::runtime_error(what);
    page->triggerAction(action);
}

}  // namespace

Browser::Browser(QWidget* parent) : QWidget(parent), view_(new BrowserView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadStarted, this, [this] { readyState_ = kReadyStateLoading; });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        readyState_ = kReadyStateComplete;
        emit loadCompleted(ok);
    });
    view_->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, textSizePixels(2));
}

int Browser::textSizePixels(int level) {
    static constexpr std::array<int, 5> sizes{12, 14, 16, 19, 22};
    if (level < 0 || level >= static_cast<int>(sizes.size()))
        throw std::runtime_error("Недопустимый размер текста: " + std::to_string(level));
    return sizes[static_cast<std::size_t>(level)];
}

void Browser::Navigate(const QString& address) {
    readyState_ = kReadyStateLoading;
    view_->setUrl(addressToUrl(address));
}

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
    switch (command) {
        case Zoom:
            view_->settings()->setFontSize(QWebEngineSettings::DefaultFontSize,
                                           textSizePixels(input.toInt()));
            return;
        case Undo:
            return requireAction(page, QWebEnginePage::Undo, "Нет страницы для отмены");
        case Cut:
            return requireAction(page, QWebEnginePage::Cut, "Нет страницы для вырезания");
        case Copy:
            return requireAction(page, QWebEnginePage::Copy, "Нет страницы для копирования");
        case Paste:
            return requireAction(page, QWebEnginePage::Paste, "Нет страницы для вставки");
        default:
            throw std::runtime_error("Команда просмотра не поддерживается: " +
                                     std::to_string(command));
    }
}

bool Browser::HasDocument() const { return !view_->url().isEmpty(); }

void Browser::FocusDocument() {
    view_->setFocus(Qt::OtherFocusReason);
    view_->page()->runJavaScript(QStringLiteral("window.focus();"));
}

QString Browser::currentAddress() const { return view_->url().toString(); }
