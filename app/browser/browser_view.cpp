#include "app/browser/browser_view.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "app/browser/browser_page.h"

BrowserView::BrowserView(QWidget* parent)
    : QWebEngineView(parent), page_(new BrowserPage(QWebEngineProfile::defaultProfile(), this)) {
    setPage(page_);
    QWebEngineSettings* settings = page_->settings();
    settings->setDefaultTextEncoding(QStringLiteral("windows-1251"));
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}
