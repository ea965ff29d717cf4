#include "app/browser/browser_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWebEngineProfile>
#include <QToolTip>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/browser/accessible_leftovers.h"
#include "app/browser/page_dialogs.h"
#include "app/browser/page_events.h"
#include "app/browser/page_menu.h"

namespace {

QString windows1251() { return QStringLiteral("windows-1251"); }

// Settings are reached as a plain QObject, and their properties are then read and set by name.
QObject* settingsOf(QQuickItem* page) { return page->property("settings").value<QObject*>(); }

}  // namespace

// The page's QML lives in a static library, so its resource is registered by hand.
static void registerPageResource() { Q_INIT_RESOURCE(page_view); }

BrowserView::BrowserView(QWidget* parent)
    : QWidget(parent), events_(new PageEvents(this)), window_(new QQuickView) {
    static const bool registered = (registerPageResource(), true);
    (void)registered;
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    window_->setColor(Qt::white);
    // A screen reader names the page's native window by its title when Tab enters it.
    window_->setTitle(QStringLiteral("Страница"));
    window_->setInitialProperties(
        {{QStringLiteral("events"), QVariant::fromValue<QObject*>(events_)}});
    window_->setSource(QUrl(QStringLiteral("qrc:/browser/page_view.qml")));
    root_ = window_->rootObject();
    page_ = root_ ? root_->findChild<QQuickItem*>(QStringLiteral("page")) : nullptr;
    if (!page_) {
        QString errors;
        for (const QQmlError& error : window_->errors()) errors += error.toString() + u'\n';
        delete window_;
        throw std::runtime_error("Не удалось создать окно просмотра страниц:\n" +
                                 errors.toStdString());
    }
    container_ = QWidget::createWindowContainer(window_, this);
    container_->setObjectName(QStringLiteral("PageWindow"));
    container_->setAccessibleName(QStringLiteral("Страница"));
    container_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(container_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);

    window_->installEventFilter(this);
    // The window container hands the widgets' focus to the page's window, and clears the focus
    // widget when that window becomes active; the activation comes later than the request.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusChanged(now); });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BrowserView::focusWindowChanged);

    connect(events_, &PageEvents::loadStarted, this, &BrowserView::loadStarted);
    // The nodes of the pages left since the last load are gone by the end of this one.
    connect(events_, &PageEvents::loadFinished, this, [this] { dropAccessibleLeftovers(page_); });
    connect(events_, &PageEvents::loadFinished, this, &BrowserView::loadFinished);
    connect(events_, &PageEvents::findRequested, this, &BrowserView::findRequested);
    connect(events_, &PageEvents::readingRequested, this, &BrowserView::readingRequested);
    connect(events_, &PageEvents::focusLeft, this, &BrowserView::leavePage);
    connect(events_, &PageEvents::dialogRequested, this,
            [this](QObject* request) { answerPageDialog(window(), request); });
    connect(events_, &PageEvents::tooltipRequested, this,
            [this](int x, int y, const QString& text) {
                if (text.isEmpty()) {
                    QToolTip::hideText();
                } else {
                    QToolTip::showText(mapToGlobal(QPoint(x, y)), text, this);
                }
            });
    connect(events_, &PageEvents::contextMenuRequested, this,
            [this](QWebEngineContextMenuRequest* request) {
                if (request) showPageMenu(this, *request);
            });
    connect(events_, &PageEvents::findFinished, this, [this](int matchCount, int activeMatch) {
        if (finds_.empty()) return;
        const FindDone done = std::move(finds_.front());
        finds_.pop_front();
        if (done) done(matchCount, activeMatch);
    });
    connect(events_, &PageEvents::scriptFinished, this,
            [this](int request, const QVariant& result) {
                const auto found = scripts_.find(request);
                if (found == scripts_.end()) return;
                const ScriptDone done = std::move(found->second);
                scripts_.erase(found);
                if (done) done(result);
            });
}

BrowserView::~BrowserView() = default;

QUrl BrowserView::url() const {
    // The Quick view shows an empty address as the blank page.
    const QUrl shown = page_->property("url").toUrl();
    // An empty result is what Browser takes to mean that no page is shown; setUrl makes the
    // opposite conversion.
    return shown == QUrl(QStringLiteral("about:blank")) ? QUrl() : shown;
}

void BrowserView::setUrl(const QUrl& url) {
    page_->setProperty("url", url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

QString BrowserView::title() const { return page_->property("title").toString(); }

bool BrowserView::canGoBack() const { return page_->property("canGoBack").toBool(); }

bool BrowserView::canGoForward() const { return page_->property("canGoForward").toBool(); }

void BrowserView::back() { QMetaObject::invokeMethod(page_, "goBack"); }

void BrowserView::forward() { QMetaObject::invokeMethod(page_, "goForward"); }

void BrowserView::reload() { QMetaObject::invokeMethod(page_, "reload"); }

void BrowserView::setZoomFactor(double factor) { page_->setProperty("zoomFactor", factor); }

double BrowserView::zoomFactor() const { return page_->property("zoomFactor").toDouble(); }

void BrowserView::findText(const QString& text, QWebEnginePage::FindFlags flags, FindDone done) {
    // Only a search of a text is answered; a new one ends the highlighting of the last.
    if (text.isEmpty()) {
        finds_.clear();
    } else {
        finds_.push_back(std::move(done));
    }
    QMetaObject::invokeMethod(root_, "find", Q_ARG(QVariant, text),
                              Q_ARG(QVariant, static_cast<int>(flags.toInt())));
}

void BrowserView::triggerAction(QWebEnginePage::WebAction action) {
    // QML receives the action by its enum name, for example "Copy", instead of its number.
    const char* name = QMetaEnum::fromType<QWebEnginePage::WebAction>().valueToKey(action);
    QMetaObject::invokeMethod(root_, "trigger", Q_ARG(QVariant, QString::fromLatin1(name)));
}

void BrowserView::runJavaScript(const QString& script, ScriptDone done) {
    const int request = nextScript_++;
    // Stored before the script is started, so that even an immediate answer finds its callback.
    scripts_.emplace(request, std::move(done));
    QMetaObject::invokeMethod(root_, "evaluate", Q_ARG(QVariant, script), Q_ARG(QVariant, request));
}

void BrowserView::readUndeclaredAsWindows1251() {
    settingsOf(page_)->setProperty("defaultTextEncoding", windows1251());
}

bool BrowserView::readsUndeclaredAsWindows1251() const {
    return settingsOf(page_)->property("defaultTextEncoding").toString() == windows1251();
}

QQuickWebEngineProfile* BrowserView::profile() const {
    return page_->property("profile").value<QQuickWebEngineProfile*>();
}

// Both are needed: the page's window must be the active one, and within it the page item must hold
// the focus.
bool BrowserView::pageHasFocus() const { return window_->isActive() && page_->hasActiveFocus(); }

void BrowserView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        Q_EMIT findRequested();
        return;
    }
    if (event->key() == Qt::Key_F7 && event->modifiers() == Qt::NoModifier) {
        Q_EMIT readingRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BrowserView::eventFilter(QObject* watched, QEvent* event) {
    // A click into the page is noted before the activation it causes, so focusWindowChanged lets
    // that activation stand. The event itself goes on to the page.
    if (watched == window_ && event->type() == QEvent::MouseButtonPress) pageWanted_ = true;
    return QWidget::eventFilter(watched, event);
}

void BrowserView::focusChanged(QWidget* now) {
    // Null comes when the page's window takes over or the program loses the focus; neither changes
    // who should have the keyboard.
    if (!now) return;
    if (now == container_) {
        pageWanted_ = true;
        window_->requestActivate();
    } else if (now->window() == window()) {
        pageWanted_ = false;
        lastWidget_ = now;
    }
}

void BrowserView::focusWindowChanged(QWindow* now) {
    if (now != window_ || pageWanted_) return;
    // An activation of the page that a widget's focus has overtaken since it was asked for (or
    // one nobody asked for): the keyboard stays with that widget.
    window()->activateWindow();
    if (lastWidget_) lastWidget_->setFocus(Qt::OtherFocusReason);
}

void BrowserView::leavePage(bool forward) {
    // The next widget of the window's focus chain that takes the focus by Tab, outside this
    // view; the window takes the keyboard back from the page's window.
    QWidget* next = container_;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != container_ &&
             (isAncestorOf(next) || next == this || !next->isVisibleTo(window()) ||
              !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)));
    window()->activateWindow();
    // The Tab reason makes widgets react as to an ordinary Tab; a line edit, for instance, selects
    // its text. The resulting focusChanged clears pageWanted_.
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
