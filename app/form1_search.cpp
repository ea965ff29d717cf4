// Search of the main window: the search in the shown page and what the tree search dialog and
// the search of the whole course ask of the window.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "app/form1.h"
#include "app/form8.h"
#include "course/navigation.h"
#include "shell/qstr.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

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
    if (browser_->ReadyState() < Browser::kReadyStateComplete) {
        // The interface stays responsive while the page loads; the wait is bounded and ends
        // when the window closes.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        connect(browser_, &Browser::loadCompleted, &wait, &QEventLoop::quit);
        bool closed = false;
        connect(this, &TForm1::closing, &wait, [&] {
            closed = true;
            wait.quit();
        });
        timeout.start(kPageWaitMilliseconds);
        wait.exec();
        if (closed) return;
    }
    if (browser_->HasDocument()) browser_->FocusDocument();
    QWidget* target = QApplication::focusWidget();
    if (!target || !browser_->isAncestorOf(target)) target = browser_->view();
    typeCtrlF(target);
}

std::vector<std::string> TForm1::NodeTitles() const { return contents_.TitlesInOrder(); }

void TForm1::OpenNode(int index) {
    page_.selectedIndex = index;
    TreeView1Click();
}

void TForm1::showCourseSearch() {
    if (!dialogs_.form8) return;
    dialogs_.form8->show();
    dialogs_.form8->raise();
    dialogs_.form8->activateWindow();
}

std::filesystem::path TForm1::courseFolder() const {
    return std::filesystem::path(shell::fromQ(options_.programDir)) / "Info";
}

void TForm1::OpenFoundPage(const search::SearchResult& result) {
    const QString file = QString::fromStdString(result.file.string());
    const QUrl page = QUrl::fromLocalFile(file);
    // A page of the stand's section is read in the viewer, not under the stand panel.
    const bool node = !result.section.empty() && result.section != course::kStand;
    if (node && page_.currentSection != result.section) {
        showContentSection(result.section);
    } else {
        browser_->setVisible(true);
        showStandPanel(nullptr);
    }
    const int opened = addressesOpened_;
    if (node) {
        page_.selectedIndex = result.index;
        TreeView1Click();
    }
    // A page reached only by a link, or the node's page counted as shown while the viewer has
    // gone elsewhere since: the viewer goes to the page as it is.
    const bool shown = browser_->view()->url().adjusted(QUrl::RemoveFragment) == page;
    if (opened == addressesOpened_ && (!node || (!shown && !OpenExternally)))
        OpenAddress(result.file.string());
    if (!OpenExternally && !result.snippet.find.empty())
        browser_->FindOnPage(page, shell::toQ(result.snippet.find));
}
