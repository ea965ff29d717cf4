// Search of the main window: the search in the shown page and what the tree search dialog
// asks of the window.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "app/form1.h"

namespace {

// Ctrl down, F down, F up, Ctrl up, as if typed.
void typeCtrlF(QWidget* target) {
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent fDown(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    QKeyEvent fUp(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    for (QKeyEvent* event : {&ctrlDown, &fDown, &fUp, &ctrlUp}) {
        QCoreApplication::sendEvent(target, event);
    }
}

}  // namespace

void TForm1::N84Click() {
    if (Browser_->ReadyState() < Browser::kReadyStateComplete) {
        // The interface stays responsive while the page loads; the wait is bounded and ends
        // when the window closes.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(Browser_, &Browser::loadCompleted, &wait, &QEventLoop::quit);
        bool closed = false;
        connect(this, &TForm1::closing, &wait, [&] {
            closed = true;
            wait.quit();
        });
        timeout.start(kPageWaitMilliseconds);
        wait.exec();
        if (closed) return;
    }
    if (Browser_->HasDocument()) Browser_->FocusDocument();
    QWidget* target = QApplication::focusWidget();
    if (!target || !Browser_->isAncestorOf(target)) target = Browser_->view();
    typeCtrlF(target);
}

std::vector<std::string> TForm1::NodeTitles() const { return contents_.TitlesInOrder(); }

void TForm1::OpenNode(int index) {
    page_.selectedIndex = index;
    TreeView1Click();
}
