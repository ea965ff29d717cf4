#include "app/form1.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "app/browser/browser.h"
#include "course/table.h"
#include "shell/mnemonic.h"
#include "shell/qstr.h"
#include "shell/test_support/program_folder.h"
#include "shell/test_support/scripted_dialogs.h"
#include "stand/ui/panel_lpt.h"

namespace {

// One table record, with a level, title and page path for the theory section and the same three
// for the laboratory section. An empty title leaves the row out of that section's tree.
struct Row {
    const char* teoryLev;
    const char* teory;
    const char* teoryPath;
    const char* labLev;
    const char* lab;
    const char* labPath;
};

// A program folder with a start page, two course pages and a small course table.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        programDir_ = folder_.path();
        folder_.writeFile(QStringLiteral("Info/pages/lpt.html"), "<html><body>LPT</body></html>");
        folder_.writeFile(QStringLiteral("Info/pages/lab1.html"), "<html><body>Lab</body></html>");

        course::Table table;
        table.Open(folder_.tablePath());
        // The third row has theory level 1, so it hangs below the second one. Its laboratory
        // fields are empty, so the laboratory tree has just two nodes. Backslashes in the paths
        // are deliberate: the selection test expects them to come out as slashes.
        const Row rows[] = {
            {"0", "Введение", "Info/index.html", "0", "Работа 1", "Info\\pages\\lab1.html"},
            {"0", "Параллельный порт", "", "0", "Работа 2", ""},
            {"1", "Разъём LPT", "Info\\pages\\lpt.html", "", "", ""},
        };
        int index = 0;
        for (const Row& row : rows) {
            table.Append();
            // Numbers the rows 0, 1, 2 in table order; the selection test finds the same number
            // again in shownIndex.
            table.SetField("abs_ind", std::to_string(index++));
            table.SetField("teory_lev", row.teoryLev);
            table.SetField("teory", row.teory);
            table.SetField("teory_path", row.teoryPath);
            table.SetField("lab_lev", row.labLev);
            table.SetField("lab", row.lab);
            table.SetField("lab_path", row.labPath);
            table.Post();
        }
    }

    // Called by each test and not by SetUp, so that a test can prepare files or keep the window
    // only as long as it needs.
    std::unique_ptr<TForm1> makeWindow() {
        auto window = std::make_unique<TForm1>(MainWindowOptions{programDir_, true, {}, {}});
        window->show();
        return window;
    }

    static QAction* menuAction(TForm1& window, const QString& caption) {
        for (QAction* action : window.mainMenu()->actions())
            if (shell::shownText(action->text()) == caption) return action;
        return nullptr;
    }

    static QStringList topTitles(const QTreeWidget* tree) {
        QStringList titles;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            titles << tree->topLevelItem(i)->text(0);
        return titles;
    }

    // A finished page sends no further signal, so the state is tested before waiting. After 20
    // seconds the wait ends and the current address is returned anyway, leaving the caller's
    // comparison to fail.
    static QUrl waitForPage(Browser* browser) {
        QSignalSpy loaded(browser, &Browser::loadCompleted);
        if (browser->ReadyState() != Browser::kReadyStateComplete) loaded.wait(20000);
        return QUrl(browser->currentAddress());
    }

    shell::test_support::ProgramFolder folder_;
    QString programDir_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
};

TEST_F(MainWindowTest, StartsOnTheStartPageWithTheTheoryTree) {
    auto window = makeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Тальмирон"));
    EXPECT_EQ(window->pageState().currentSection, "Teory");
    EXPECT_EQ(window->pageState().shownIndex, 0);
    // The start page is shown without a node having been chosen, so the page state holds no
    // address even though the browser has one.
    EXPECT_TRUE(window->pageState().currentUrl.empty());
    EXPECT_EQ(waitForPage(window->browser()), QUrl::fromLocalFile(programDir_ + "Info/index.html"));
    EXPECT_EQ(topTitles(window->treeView()),
              (QStringList{QStringLiteral("Введение"), QStringLiteral("Параллельный порт")}));
    EXPECT_EQ(window->treeView()->topLevelItem(1)->child(0)->text(0), QStringLiteral("Разъём LPT"));
    EXPECT_TRUE(dialogs_->shown.empty());
}

// Alt and a Cyrillic letter, as a Russian keyboard layout sends them.
void altAnd(QWidget* window, char16_t letter) {
    const QString text(QChar{letter});
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(text.toUpper()[0].unicode()),
                        text, Qt::AltModifier);
}

// Alt and the underlined letter open each menu of the main menu; what is shown and spoken is
// the caption alone.
TEST_F(MainWindowTest, EveryMenuOfTheMainMenuHasAMnemonicOfItsOwn) {
    auto window = makeWindow();
    const QStringList captions = {"Теоретический материал",
                                  "Лабораторные работы",
                                  "Лабораторный стенд",
                                  "Тестирование",
                                  "Полезные ссылки",
                                  "Поиск",
                                  "Настройки",
                                  "Помощь",
                                  "Выход"};
    const QList<QAction*> items = window->mainMenu()->actions();
    ASSERT_EQ(items.size(), captions.size());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->mainMenu());
    QList<QKeySequence> mnemonics;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString text = items[i]->text();
        EXPECT_EQ(shell::shownText(text), captions[i]);
        EXPECT_EQ(text.count(u'&'), 1) << captions[i].toStdString();
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        EXPECT_FALSE(mnemonic.isEmpty()) << captions[i].toStdString();
        EXPECT_FALSE(mnemonics.contains(mnemonic)) << captions[i].toStdString();
        mnemonics << mnemonic;
        EXPECT_EQ(bar->child(static_cast<int>(i))->text(QAccessible::Name), captions[i]);
    }

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu* search = items[5]->menu();
    ASSERT_TRUE(search);
    altAnd(window.get(), u'о');
    EXPECT_TRUE(QTest::qWaitForWindowExposed(search)) << "Alt+О opens «Поиск»";
    search->hide();
    altAnd(window.get(), u'с');
    EXPECT_TRUE(window->standPanel<PanelLPT>()->isVisible()) << "Alt+С enters «Лабораторный стенд»";
}

TEST_F(MainWindowTest, SectionCommandRefillsTheTreeAndKeepsThePage) {
    auto window = makeWindow();
    const QUrl start = waitForPage(window->browser());
    menuAction(*window, QStringLiteral("Лабораторные работы"))->trigger();
    EXPECT_EQ(window->pageState().currentSection, "Lab");
    EXPECT_EQ(topTitles(window->treeView()),
              (QStringList{QStringLiteral("Работа 1"), QStringLiteral("Работа 2")}));
    // Changing section only refills the tree; the page changes when a node is chosen.
    EXPECT_EQ(QUrl(window->browser()->currentAddress()), start);
}

TEST_F(MainWindowTest, ChoosingASectionAgainShowsWhatAnotherCopyChanged) {
    // The window has to be open before the table changes, or it would simply read the new rows at
    // start.
    auto window = makeWindow();
    {
        // The teacher's copy of the program, on the same table.
        course::Table teacher;
        teacher.Open(folder_.tablePath());
        // The table has just been opened and stands on its first record, so this edit renames
        // "Введение".
        teacher.Edit();
        teacher.SetField("teory", "Введение в курс");
        teacher.Post();
        teacher.Append();
        // No level is set for the new row, and it is still expected at the top level.
        teacher.SetField("abs_ind", "3");
        teacher.SetField("teory", "Заключение");
        teacher.Post();
    }
    // The open window still shows the old title: the tree is read again only when the section is
    // chosen.
    EXPECT_EQ(window->treeView()->topLevelItem(0)->text(0), QStringLiteral("Введение"));
    menuAction(*window, QStringLiteral("Теоретический материал"))->trigger();
    EXPECT_EQ(topTitles(window->treeView()),
              (QStringList{QStringLiteral("Введение в курс"), QStringLiteral("Параллельный порт"),
                           QStringLiteral("Заключение")}));
}

TEST_F(MainWindowTest, SelectingANodeOpensItsPageJoinedWithTheProgramFolder) {
    auto window = makeWindow();
    waitForPage(window->browser());
    // The child of the second node is the third row, hence index 2 below.
    QTreeWidgetItem* lpt = window->treeView()->topLevelItem(1)->child(0);
    window->treeView()->setCurrentItem(lpt);
    EXPECT_EQ(window->pageState().shownIndex, 2);
    EXPECT_EQ(window->pageState().currentUrl, shell::fromQ(programDir_) + "Info/pages/lpt.html");
    EXPECT_EQ(waitForPage(window->browser()),
              QUrl::fromLocalFile(programDir_ + "Info/pages/lpt.html"));
}

TEST_F(MainWindowTest, ExitQuestionCancelKeepsTheWindowAndOkClosesIt) {
    auto window = makeWindow();
    // Answers are used in order: the first click gets Cancel and the second Ok.
    dialogs_->answers = {shell::Dialogs::Answer::Cancel, shell::Dialogs::Answer::Ok};
    window->ToolButton11Click();
    EXPECT_TRUE(window->isVisible());
    window->ToolButton11Click();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(dialogs_->shown.size(), 2U);
    EXPECT_EQ(dialogs_->shown[0].title, QStringLiteral("Выход из программы..."));
    EXPECT_EQ(dialogs_->shown[0].text,
              QStringLiteral("Нажмите \"ОК - выход\" или \"Cancel\" для отмены!"));
}

TEST_F(MainWindowTest, BrokenCourseTableIsReportedAndTheRestOfStartUpSkipped) {
    // Overwrites the good table from SetUp with three bytes before the window is built. The
    // explicit length fixes how many are written.
    folder_.writeFile(QStringLiteral("Info/table.dbf"), QByteArray("\x03\x7d\x01", 3));
    auto window = makeWindow();
    // Asserted first because the next line reads the only message.
    ASSERT_EQ(dialogs_->texts("error").size(), 1);
    EXPECT_TRUE(dialogs_->texts("error")[0].contains(QStringLiteral("table.dbf")));
    // The title is set during start-up, so its absence, like the empty tree, shows that the
    // remaining steps did not run.
    EXPECT_NE(window->windowTitle(), QStringLiteral("Тальмирон"));
    EXPECT_EQ(window->treeView()->topLevelItemCount(), 0);
}

}  // namespace
