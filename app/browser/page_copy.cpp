#include "app/browser/page_copy.h"

#include <QDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "app/browser/page_access_interceptor.h"
#include "app/browser/page_guards.h"

PageCopy::PageCopy(PageAccessInterceptor* access, QObject* parent)
    : QObject(parent), access_(access) {}

// The page goes before its profile.
PageCopy::~PageCopy() { delete page_; }

void PageCopy::make() {
    // An off-the-record profile of its own: its downloads are the copy's saves only.
    profile_ = new QWebEngineProfile(this);
    profile_->setUrlRequestInterceptor(access_);
    addPageGuards(profile_);
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &PageCopy::OnDownloadRequested);
    page_ = new QWebEnginePage(profile_, profile_);
    QWebEngineSettings* settings = page_->settings();
    settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    connect(page_, &QWebEnginePage::loadFinished, this, &PageCopy::finished);
}

void PageCopy::whenLoaded(const QUrl& url, std::function<void(bool)> then) {
    if (!page_) make();
    if (!loading_ && loaded_ == url) {
        then(true);
        return;
    }
    waiting_.push_back(std::move(then));
    if (loading_ && page_->url() == url) return;
    loading_ = true;
    // Cleared so that a failed load leaves no address that would count as loaded.
    loaded_ = QUrl();
    page_->setUrl(url);
}

void PageCopy::forget() {
    // The next whenLoaded then loads even the same address anew. During a load there is nothing to
    // clear, as loaded_ is already empty.
    if (!loading_) loaded_ = QUrl();
}

void PageCopy::finished(bool ok) {
    loading_ = false;
    if (ok) loaded_ = page_->url();
    std::vector<std::function<void(bool)>> waiting;
    // Swapped out first, since a callback may call whenLoaded and push onto waiting_, which would
    // upset the loop below.
    waiting.swap(waiting_);
    for (const auto& then : waiting) then(ok);
}

void PageCopy::save(const QUrl& url, const QString& path) {
    whenLoaded(url, [this, path](bool ok) {
        if (!ok) {
            Q_EMIT saveFinished(path, false);
            return;
        }
        // This only starts the save, which comes back as a download through OnDownloadRequested.
        page_->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
    });
}

void PageCopy::OnDownloadRequested(QWebEngineDownloadRequest* request) {
    // Other downloads of the page are not taken: the engine drops them.
    if (request->page() != page_ || !request->isSavePageDownload()) return;
    const QString path =
        QDir(request->downloadDirectory()).absoluteFilePath(request->downloadFileName());
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, path] {
        if (request->isFinished())
            Q_EMIT saveFinished(path,
                                request->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
}
