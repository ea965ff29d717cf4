#include "shell/focus_return.h"

#include <QApplication>

namespace shell {

FocusReturn::FocusReturn(QWidget* parent)
    : window_(parent ? parent->window() : QApplication::activeWindow()),
      focus_(QApplication::focusWidget()) {
    if (window_ && focus_ && focus_->window() != window_) focus_ = nullptr;
}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    if (focus_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace shell
