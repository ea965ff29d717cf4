#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QWebEngineContextMenuRequest>

// What the page of the Quick web view reports to its C++ side; the page's QML raises these
// signals.
class PageEvents final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void loadStarted(const QUrl& url);
    void loadFinished(bool ok);
    void findFinished(int matchCount, int activeMatch);
    void scriptFinished(int request, const QVariant& result);
    // Tab (forward) or Shift+Tab went past the last or first focusable element of the page.
    void focusLeft(bool forward);
    void findRequested();
    void readingRequested();
    void contextMenuRequested(QWebEngineContextMenuRequest* request);
    // An alert, confirm or prompt of the page, answered on the request before the call returns.
    void dialogRequested(QObject* request);
    // The tooltip of what is under the pointer, at `x`, `y` in the page; an empty text hides it.
    void tooltipRequested(int x, int y, const QString& text);
};
