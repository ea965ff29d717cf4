// Every window walked with Tab and Shift+Tab alone: each control is reached, none keeps the
// focus, and a screen reader hears each stop as focused and named.
#include "shell/test_support/keyboard_walk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <algorithm>

#include "app/project1.h"
#include "shell/test_support/program_folder.h"
#include "shell/test_support/scripted_dialogs.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

using shell::test_support::tabStops;
using shell::test_support::unreachedStops;
using shell::test_support::walkWithTab;

std::string joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

std::string route(const shell::test_support::TabWalk& walk) {
    QStringList stops;
    for (QWidget* stop : walk.stops) stops << shell::test_support::describeWidget(stop);
    return stops.join(QStringLiteral(" > ")).toStdString();
}

class KeyboardWalkTest : public ::testing::Test {
protected:
    KeyboardWalkTest() : windows({folder.path(), true, {}, {}}) {
        main.resize(1200, 800);
        main.show();
    }

    // Walks the window from its first stop, both ways. A window of labels alone has none.
    static void walk(QWidget* window, const std::string& what) {
        window->activateWindow();
        for (int wait = 0; wait < 200 && QApplication::activeWindow() != window; ++wait)
            QTest::qWait(10);
        ASSERT_EQ(QApplication::activeWindow(), window) << what;
        const QList<QWidget*> stops = tabStops(window);
        if (stops.isEmpty()) return;
        // A control of its own, not a group of radio buttons.
        const auto own = std::find_if(stops.begin(), stops.end(), [](QWidget* stop) {
            return (stop->focusPolicy() & Qt::TabFocus) != 0;
        });
        ASSERT_NE(own, stops.end()) << what;
        QWidget* start = *own;
        const auto forward = walkWithTab(start);
        const auto back = walkWithTab(start, true);
        EXPECT_TRUE(forward.cameBack)
            << what << ": Tab never came back to "
            << shell::test_support::describeWidget(start).toStdString() << ": " << route(forward);
        EXPECT_TRUE(back.cameBack) << what << ": Shift+Tab never came back: " << route(back);
        EXPECT_EQ(joined(forward.faults + back.faults), "") << what;
        EXPECT_EQ(joined(unreachedStops(start, forward, back)), "") << what;
    }

    static QDialog* dialogNamed(const char* objectName) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(objectName))
                return qobject_cast<QDialog*>(window);
        return nullptr;
    }

    shell::test_support::ScriptedDialogsGuard dialogs;
    shell::test_support::ProgramFolder folder;
    ProgramWindows windows;
    TForm1& main = windows.mainWindow();
};

TEST_F(KeyboardWalkTest, TheMainWindowWithThePage) { walk(&main, "main window"); }

TEST_F(KeyboardWalkTest, TheMainWindowWithEachStandPanel) {
    for (QWidget* panel : main.standPanels()) {
        panel->show();
        walk(&main, panel->objectName().toStdString());
        panel->hide();
    }
}

TEST_F(KeyboardWalkTest, EveryDialog) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || window->objectName() == QLatin1String("Form7")) continue;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        walk(dialog, dialog->windowTitle().toStdString());
        dialog->hide();
        // The main window is active between two dialogs, as when the user opens them.
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
}

// With no file every field of the question editor is off; a new file turns them on.
TEST_F(KeyboardWalkTest, TheQuestionEditorWithAFile) {
    QDialog* editor = dialogNamed("Form7");
    ASSERT_TRUE(editor);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editor->findChild<QAction*>(QStringLiteral("N2"))->trigger();
    walk(editor, "question editor");
    editor->hide();
}

}  // namespace
