#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <vector>

#include "app/browser/browser.h"
#include "app/browser/find_bar.h"
#include "app/project1.h"
#include "shell/mnemonic.h"
#include "shell/test_support/accessible_tree.h"
#include "shell/test_support/program_folder.h"

namespace {

using shell::test_support::unnamedControls;
using shell::test_support::walkAccessible;

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() : windows({folder.path(), true, {}, {}}) {
        main.resize(1200, 800);
        main.show();
    }

    // Joins the unnamed controls one to a line, so an empty string means that all have names and a
    // failure prints the whole list.
    static std::string unnamed(QObject* window) {
        return unnamedControls(window).join(u'\n').toStdString();
    }

    // Whether a walk from the window (or the application) down meets an object of that role and
    // name.
    static bool reachable(QObject* window, QAccessible::Role role, const QString& name) {
        bool found = false;
        walkAccessible(QAccessible::queryAccessibleInterface(window),
                       [&](QAccessibleInterface* node) {
                           // Or-ing keeps an earlier match; plain assignment would let the last
                           // node visited decide the answer.
                           found |= node->role() == role && node->text(QAccessible::Name) == name;
                       });
        return found;
    }

    shell::test_support::ProgramFolder folder;
    ProgramWindows windows;
    TForm1& main = windows.mainWindow();
};

TEST_F(AccessibilityTest, EveryWindowNamesEveryControl) {
    EXPECT_EQ(unnamed(&main), "") << "contents";

    FindBar* findBar = main.browser()->findBar();
    findBar->show();
    findBar->findChild<QLineEdit*>(QStringLiteral("FindField"))->setText(QStringLiteral("порт"));
    EXPECT_EQ(unnamed(&main), "") << "find bar";
    findBar->hide();

    for (QWidget* panel : main.standPanels()) {
        panel->show();
        EXPECT_EQ(unnamed(&main), "") << panel->objectName().toStdString();
        panel->hide();
    }

    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog) continue;
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(unnamed(dialog), "") << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}

// In a narrow window the tool bar's overflow button appears; the main menu's drop-downs open.
TEST_F(AccessibilityTest, ANarrowWindowAndItsOpenMenusNameEveryControl) {
    main.resize(420, 600);
    QApplication::processEvents();
    EXPECT_EQ(unnamed(&main), "") << "narrow";
    main.resize(1200, 800);
    for (QAction* item : main.mainMenu()->actions()) {
        QMenu* menu = item->menu();
        // A menu bar entry without a drop-down has nothing to open and is passed over.
        if (!menu) continue;
        main.mainMenu()->setActiveAction(item);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << item->text().toStdString();
        EXPECT_EQ(unnamed(&main), "") << item->text().toStdString();
        menu->hide();
    }
}

// A screen reader reads the hidden header of the tree as its column's title.
TEST_F(AccessibilityTest, TheTreeHeaderReadsTheTreeName) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(main.treeView());
    ASSERT_NE(tree->tableInterface(), nullptr);
    EXPECT_EQ(tree->tableInterface()->columnDescription(0), "Содержание");
    ASSERT_GT(tree->childCount(), 0);
    EXPECT_EQ(tree->child(0)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(tree->child(0)->text(QAccessible::Name), "Содержание");
}

TEST_F(AccessibilityTest, OpenPopUpsAreInTheTree) {
    QMenu* popups[] = {main.dropDownMenu(), main.findChild<QMenu*>(QStringLiteral("PopupMenu2")),
                       main.findChild<QMenu*>(QStringLiteral("PopupMenu1"))};
    for (QMenu* menu : popups) {
        ASSERT_NE(menu, nullptr);
        const QString name = menu->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << menu->objectName().toStdString();
        // Before it opens, the menu must be absent from the application's tree; otherwise the
        // check after opening would prove nothing.
        EXPECT_FALSE(reachable(qApp, QAccessible::PopupMenu, name));

        // popup() returns at once, unlike exec(), so the test can inspect the menu while it is
        // open.
        menu->popup(main.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_TRUE(reachable(qApp, QAccessible::PopupMenu, name)) << name.toStdString();
        EXPECT_EQ(unnamed(qApp), "") << name.toStdString();
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(menu);
        QAccessibleInterface* root = popup->parent();
        // The link must hold both ways: the parent that the menu reports has to list it as a
        // child, where -1 would mean that it doesn't.
        EXPECT_GE(root->indexOfChild(popup), 0);
        menu->hide();
        EXPECT_FALSE(reachable(qApp, QAccessible::PopupMenu, name)) << name.toStdString();
    }
    // The loop left this menu hidden, so it is opened again to look for its items.
    main.dropDownMenu()->popup(main.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.dropDownMenu()));
    for (const char* item : {"Файл", "Правка", "Администрирование"}) {
        EXPECT_TRUE(reachable(qApp, QAccessible::MenuItem, QString::fromUtf8(item))) << item;
    }
    main.dropDownMenu()->hide();
}

}  // namespace

// Alt alone and F10 put the keyboard in the menu bar, on its first item; Escape leaves it.
TEST(MenuBarKeys, F10EntersTheMenuBarAsAltDoes) {
    shell::test_support::ProgramFolder folder;
    ProgramWindows windows({folder.path(), true, {}, {}});
    TForm1& main = windows.mainWindow();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QMenuBar* bar = main.menuBar();
    QTest::keyClick(&main, Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), bar);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(shell::shownText(bar->activeAction()->text()), "Теоретический материал");
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_NE(QApplication::focusWidget(), bar);
}
