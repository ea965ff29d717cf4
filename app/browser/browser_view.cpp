#include "app/browser/browser_view.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "app/browser/browser_page.h"

BrowserView::BrowserView(QWidget* parent)
    : QWebEngineView(parent), page_(new BrowserPage(QWebEngineProfile::defaultProfile(), this)) {
    setPage(page_);
    QWebEngineSettings* settings = page_->settings();
    settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    // Local pages may follow links to the web and read their own files; the profile's
    // PageAccessInterceptor keeps them inside their folder and off the network otherwise.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}
