// The page viewer's commands of the main window: tool bar buttons, the "Файл" and "Правка"
// drop-downs, and the contents tree's pop-up menu with the external browser mode.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "app/browser/browser.h"
#include "app/browser/external_browser.h"
#include "app/contents_item.h"
#include "app/form1.h"
#include "app/image_list.h"
#include "app/logic/view_rules.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/qstr.h"

namespace {

// Runs a viewer command whose errors are swallowed: no message, no change.
void ignoringErrors(const std::function<void()>& command) {
    // Only exceptions derived from std::exception are swallowed; anything else passes through to
    // the caller.
    try {
        command();
    } catch (const std::exception&) {
    }
}

}  // namespace

void TForm1::connectViewerButtons() {
    connect(ToolButton6, &QToolButton::clicked, this,
            [this] { ignoringErrors([this] { browser_->GoBack(); }); });
    connect(ToolButton3, &QToolButton::clicked, this,
            [this] { ignoringErrors([this] { browser_->GoForward(); }); });
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { shell::guarded(this, [this] { browser_->Refresh(); }); });
    connect(ToolButton4, &QToolButton::clicked, this,
            [this] { shell::guarded(this, [this] { ToolButton4Click(); }); });
    connect(ToolButton9, &QToolButton::clicked, this, &TForm1::N66Click);
}

void TForm1::ToolButton4Click() {
    const std::optional<int> next = logic::NextZoomLevel(ZoomLevel);
    if (!next) return;
    ZoomLevel = *next;
    browser_->ExecWB(Browser::Zoom, Browser::kDontPromptUser, ZoomLevel);
}

void TForm1::createFileMenu(QMenu* File1) {
    File1->setObjectName(QStringLiteral("File1"));
    QAction* open =
        File1->addAction(image_list::icon(image_list::kOpen), QStringLiteral("Открыть..."));
    connect(open, &QAction::triggered, this, [this] {
        shell::guarded(this, [this] {
            // OpenDialog1: any file, no type filter.
            const QString path =
                shell::dialogs().openFile(this, QStringLiteral("Открыть"), QString());
            if (!path.isEmpty()) browser_->OpenFile(path);
        });
    });
    const auto addCommand = [this, File1](int picture, const QString& caption, int command) {
        QAction* action = File1->addAction(image_list::icon(picture), caption);
        connect(action, &QAction::triggered, this, [this, command] {
            ignoringErrors(
                [this, command] { browser_->ExecWB(command, Browser::kDontPromptUser); });
        });
    };
    addCommand(image_list::kSaveAs, QStringLiteral("Сохранить как..."), Browser::SaveAs);
    File1->addSeparator();
    addCommand(image_list::kPrint, QStringLiteral("Печать..."), Browser::Print);
    addCommand(image_list::kPageSetup, QStringLiteral("Настрока печати..."), Browser::PageSetup);
    addCommand(image_list::kPrintPreview, QStringLiteral("Предварительный просмотр"),
               Browser::PrintPreview);
    File1->addSeparator();
    QAction* Exit1 =
        File1->addAction(image_list::icon(image_list::kQuickExit), QStringLiteral("Быстрый выход"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
}

void TForm1::createEditMenu(QMenu* Edit1) {
    Edit1->setObjectName(QStringLiteral("Edit1"));
    const auto addCommand = [this, Edit1](int picture, const QString& caption, const char* keys,
                                          int command) {
        QAction* action = Edit1->addAction(image_list::icon(picture), caption);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // Also on the window, so that the keys work while the drop-down is closed.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, command] {
            ignoringErrors(
                [this, command] { browser_->ExecWB(command, Browser::kDontPromptUser); });
        });
    };
    addCommand(image_list::kUndo, QStringLiteral("Отменить"), "Ctrl+Z", Browser::Undo);
    Edit1->addSeparator();
    addCommand(image_list::kCut, QStringLiteral("Вырезать"), "Ctrl+X", Browser::Cut);
    addCommand(image_list::kCopy, QStringLiteral("Копировать"), "Ctrl+C", Browser::Copy);
    addCommand(image_list::kPaste, QStringLiteral("Вставить"), "Ctrl+V", Browser::Paste);
    Edit1->addSeparator();
}

// Builds the tree's pop-up menu. It relies on createCentralArea having made the tree and set its
// custom context menu policy.
void TForm1::createTreePopup() {
    PopupMenu1 = new QMenu(TreeView1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setAccessibleName(QStringLiteral("Меню раздела"));
    N81 = PopupMenu1->addAction(image_list::icon(image_list::kExternalBrowser),
                                QStringLiteral("Открывать в InternetExplorer"));
    N81->setObjectName(QStringLiteral("N81"));
    N81->setCheckable(true);
    connect(N81, &QAction::triggered, this, &TForm1::N81Click);
    QAction* N86 = PopupMenu1->addAction(image_list::icon(image_list::kCopyLink),
                                         QStringLiteral("Копировать ссылку"));
    N86->setObjectName(QStringLiteral("N86"));
    connect(N86, &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { N86Click(); }); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QTreeWidgetItem* item = TreeView1->itemAt(pos);
        // Remembers the node under the pointer, because a right click does not make it current.
        // Over empty space the index is -1, which sends N86Click to the current node. Both the
        // lookup and the mapping below work in viewport coordinates.
        popupIndex_ = item ? item->data(0, ContentsItem::kIndexRole).toInt() : -1;
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos));
    });
}

// Qt flips the check mark before it emits triggered, so this reads the new state. It affects pages
// opened from now on; the one on display stays.
void TForm1::N81Click() { OpenExternally = N81->isChecked(); }

void TForm1::N86Click() {
    // The address of the node the menu was opened on, or of the node selected last.
    int index = popupIndex_;
    // If the menu was opened on node 4 while node 2 is current, the link of node 4 is copied; over
    // empty space it is that of node 2. With no current node either, the clipboard is left alone.
    if (index < 0 && TreeView1->currentItem())
        index = TreeView1->currentItem()->data(0, ContentsItem::kIndexRole).toInt();
    if (index < 0) return;
    // The column depends on the section: its key with "_Path" appended. The index stored in the
    // tree item serves as the abs_ind value of the record.
    const std::optional<std::string> address =
        TzDbf1.Lookup("abs_ind", index, page_.currentSection + "_Path");
    // A missing record or an empty path leaves the clipboard as it was.
    if (!address || address->empty()) return;
    const std::string link = course::ResolvePageAddress(
        page_.programDir, *address,
        "в записи с abs_ind = " + std::to_string(index) + " таблицы «" + TzDbf1.Path() + "»");
    QApplication::clipboard()->setText(shell::toQ(link));
}

// Takes ownership and destroys the browser held before. The new one must not be null, because
// OpenInExternalBrowser calls it without a test.
void TForm1::setExternalBrowser(std::unique_ptr<ExternalBrowser> browser) {
    externalBrowser_ = std::move(browser);
}

void TForm1::OpenInExternalBrowser(const std::string& address) {
    externalBrowser_->open(shell::toQ(address));
}
