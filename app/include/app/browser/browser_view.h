#pragma once

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>

class PageEvents;
class QQuickItem;
class QQuickView;
class QQuickWebEngineProfile;

// The view that shows course pages: a Quick web view in a native child window of its own. The
// main window's repaints do not compose it: a widget web view would make the whole top-level
// window compose through OpenGL on every repaint of any of its widgets. Ctrl+F while the page
// has the keyboard focus, or sent to this view, raises findRequested, F7 readingRequested.
class BrowserView final : public QWidget {
    Q_OBJECT
public:
    using FindDone = std::function<void(int matchCount, int activeMatch)>;
    using ScriptDone = std::function<void(const QVariant& result)>;

    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    QUrl url() const;
    void setUrl(const QUrl& url);
    QString title() const;
    bool canGoBack() const;
    bool canGoForward() const;
    void back();
    void forward();
    void reload();
    void setZoomFactor(double factor);
    double zoomFactor() const;
    // Highlights the matches of `text`, the current one apart; an empty text takes the
    // highlighting away. Each search of a text is answered once, in order.
    void findText(const QString& text, QWebEnginePage::FindFlags flags = {},
                  FindDone done = nullptr);
    void triggerAction(QWebEnginePage::WebAction action);
    void runJavaScript(const QString& script, ScriptDone done = nullptr);

    // Reads pages without a declared charset as Windows-1251 from the next load on. The engine's
    // own default is Latin-1.
    void readUndeclaredAsWindows1251();
    bool readsUndeclaredAsWindows1251() const;

    QQuickWebEngineProfile* profile() const;
    // The window the page is drawn in, embedded in this widget.
    QQuickView* pageWindow() const { return window_; }
    // The widget that embeds that window.
    QWidget* container() const { return container_; }
    bool pageHasFocus() const;

Q_SIGNALS:
    void loadStarted(const QUrl& url);
    void loadFinished(bool ok);
    void findRequested();
    // F7 while the page has the keyboard focus, or sent to this view: the page's text is wanted
    // in a reading window.
    void readingRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leavePage(bool forward);
    void focusChanged(QWidget* now);
    void focusWindowChanged(QWindow* now);

    PageEvents* events_;
    QQuickView* window_;
    QQuickItem* root_;
    QQuickItem* page_;
    QWidget* container_;
    std::deque<FindDone> finds_;
    std::map<int, ScriptDone> scripts_;
    int nextScript_ = 0;
    // Whether the page was last asked for the keyboard focus (a click into it, or its container
    // taking the focus); otherwise the widget that took the focus since.
    bool pageWanted_ = false;
    QPointer<QWidget> lastWidget_;
};
