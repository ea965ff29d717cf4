#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include "app/logic/page_access.h"

class QQuickWebEngineProfile;

// Lets through only what a page of the viewer may load (logic::PageAccess). It works on a profile,
// of whatever kind of view shows the pages; one interceptor serves all pages of the profile.
class PageAccessInterceptor final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PageAccessInterceptor(QObject* parent = nullptr);

    // The interceptor installed on `profile`, installed on first use; the profile owns it.
    // Other profiles may take it too.
    static PageAccessInterceptor* of(QQuickWebEngineProfile* profile);

    void setCourseFolder(const QString& folder);
    // The user opened a page from this file: its folder is the page's own.
    void addOpenedFile(const QString& path);
    // Whether a page led the top page to `url` and the rules refused it.
    bool refusedLead(const QUrl& url) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    logic::PageAccess access_;
};
