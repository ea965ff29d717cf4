#include "shell/focus_return.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace shell {
namespace {

void activate(QWidget* window) {
    window->activateWindow();
    // Qt may count the window focused at the window system and still have no widget window
    // active: then no request reaches the widgets, and they are told directly.
    if (!QApplication::activeWindow() && QGuiApplication::focusWindow() == window->windowHandle())
        QApplication::setActiveWindow(window);
}

}  // namespace

FocusReturn::FocusReturn(QWidget* parent)
    : window_(parent ? parent->window() : QApplication::activeWindow()),
      focus_(QApplication::focusWidget()) {
    // A menu bar has the keyboard only while its menu chose the command that opens the dialog.
    if (focus_ && (focus_->window() != window_ || qobject_cast<QMenuBar*>(focus_)))
        focus_ = nullptr;
}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible()) return;
    activate(window_);
    if (focus_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    // The window manager may take the request before it has unmapped the dialog, and then
    // leave no window active: asked again once the dialog is gone, unless one of ours is. The
    // window's focus is its own by then.
    for (const int delay : {100, 400}) {
        QTimer::singleShot(delay, window_, [window = window_] {
            if (window && window->isVisible() && !QApplication::activeWindow()) activate(window);
        });
    }
}

}  // namespace shell
