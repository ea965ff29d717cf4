#include "app/browser/page_encoding.h"

#include <QFile>
#include <utility>

#include "app/browser/browser_view.h"
#include "app/logic/page_charset.h"

PageEncoding::PageEncoding(BrowserView* view, QObject* parent) : QObject(parent), view_(view) {
    connect(view_, &BrowserView::loadStarted, this, &PageEncoding::started);
}

bool PageEncoding::needsDefault(const QUrl& url) const {
    if (view_->readsUndeclaredAsWindows1251() || url.isEmpty() ||
        url.scheme() == QStringLiteral("about")) {
        return false;
    }
    if (!url.isLocalFile()) return true;
    return !logic::PageFileDeclaresCharset(QFile::encodeName(url.toLocalFile()).toStdString());
}

void PageEncoding::prepare(const QUrl& url) {
    prepared_ = url;
    if (!needsDefault(url)) return;
    view_->readUndeclaredAsWindows1251();
    setForNext_ = url.isLocalFile();
}

void PageEncoding::started(const QUrl& url) {
    ++loads_;
    setForCurrent_ = setForNext_;
    setForNext_ = false;
    // A load the page started itself (a link, the history, a script): the default reaches the
    // page's process while the file is read, mostly soon enough; the check at its end makes sure.
    if (url != std::exchange(prepared_, QUrl()) && needsDefault(url)) {
        view_->readUndeclaredAsWindows1251();
        setForCurrent_ = url.isLocalFile();
    }
}

void PageEncoding::whenRight(bool ok, std::function<void(bool)> done) {
    if (!ok || !setForCurrent_) {
        setForCurrent_ = false;
        done(ok);
        return;
    }
    setForCurrent_ = false;
    const int load = loads_;
    view_->runJavaScript(QStringLiteral("document.characterSet"),
                         [this, load, done = std::move(done)](const QVariant& charset) {
                             // A load started since answers for itself.
                             if (load != loads_) return;
                             // Any other charset came from the page or from the engine's
                             // detection, which the default does not change.
                             if (charset.toString() == QStringLiteral("windows-1252")) {
                                 view_->reload();
                             } else {
                                 done(true);
                             }
                         });
}
