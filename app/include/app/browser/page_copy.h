#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class PageAccessInterceptor;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

// A page without a view that loads the shown page's address again for what the Quick web view
// cannot do with its page: print with the margins and page ranges of a page layout, and save
// the page complete with its pictures. It reads pages as the shown page does, Windows-1251
// without a declared charset, and goes through the same request interceptor. The page and its
// profile are made on first use.
class PageCopy final : public QObject {
    Q_OBJECT
public:
    explicit PageCopy(PageAccessInterceptor* access, QObject* parent = nullptr);
    ~PageCopy() override;

    // Calls `then` once the copy shows `url`, with whether it loaded; at once if it already
    // does.
    void whenLoaded(const QUrl& url, std::function<void(bool ok)> then);
    // The shown page has loaded again: the next use loads the copy again too.
    void forget();
    // Saves the page shown at `url` to `path` with a folder of its pictures beside it.
    void save(const QUrl& url, const QString& path);

    // The copy's page; made by the first whenLoaded.
    QWebEnginePage* page() const { return page_; }

Q_SIGNALS:
    void saveFinished(const QString& path, bool ok);

private:
    void make();
    void finished(bool ok);
    void OnDownloadRequested(QWebEngineDownloadRequest* request);

    PageAccessInterceptor* access_;
    QWebEngineProfile* profile_ = nullptr;
    QWebEnginePage* page_ = nullptr;
    QUrl loaded_;
    bool loading_ = false;
    std::vector<std::function<void(bool)>> waiting_;
};
