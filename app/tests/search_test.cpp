// The search in the shown page and the tree search dialog.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include "app/browser/find_bar.h"
#include "app/form3.h"
#include "app/test_support/main_window_fixture.h"
#include "app/tree_search_target.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;

// Tests two searches: the find bar, which looks through the shown page, and the TForm3 dialog,
// which looks through the titles of the contents tree. The find bar is tested in a real main
// window, where answers arrive later and are polled. The dialog is mostly tested against FakeTree,
// which supplies titles and records the indexes it is asked to open. The last test joins the parts
// by giving the dialog the main window as its tree.
class PageSearchTest : public MainWindowFixture {
protected:
    std::unique_ptr<TForm1> openLptPage() {
        auto window = makeWindow();
        select(*window, 1);
        // Waiting for the address first keeps waitForPage from being satisfied by the page the
        // window started with.
        EXPECT_TRUE(waitUntil(
            [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
        EXPECT_TRUE(waitForPage(window->browser()));
        return window;
    }
};

TEST_F(PageSearchTest, InTextOpensTheViewersFindBarThatCountsAndHighlightsMatches) {
    auto window = openLptPage();
    FindBar* bar = window->browser()->findBar();
    EXPECT_FALSE(bar->isVisible());
    action(*window, "N84")->trigger();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->field()->hasFocus());

    QSignalSpy shown(bar, &FindBar::resultShown);
    // Inserted as one edit, unlike the letter by letter typing of the next test. Matches are
    // numbered from 1, so the first one is current as soon as the count is known.
    bar->field()->insert(QStringLiteral("регистр"));
    ASSERT_TRUE(waitUntil([&] { return bar->matchCount() == 3; }));
    EXPECT_EQ(bar->activeMatch(), 1);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return bar->activeMatch() == 2; }));
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return bar->activeMatch() == 1; }));

    // One more letter makes a text the page does not hold, so the count has to fall from 3 to 0
    // instead of keeping the last good result.
    bar->field()->insert(QStringLiteral("ы"));
    EXPECT_TRUE(waitUntil([&] { return bar->matchCount() == 0 && !shown.isEmpty(); }));

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(PageSearchTest, TypedLetterByLetterTheCountAndTheCurrentMatchAreThoseOfTheWholeText) {
    auto window = openLptPage();
    FindBar* bar = window->browser()->findBar();
    action(*window, "N84")->trigger();
    ASSERT_TRUE(bar->isVisible());
    // Each letter starts a search while the last may still run: every answer is its own.
    for (const QChar letter : QStringLiteral("регистр")) {
        bar->field()->insert(QString(letter));
        // Long enough for events to run, short enough for the next letter to come while the search
        // for the last may be unfinished.
        QTest::qWait(5);
    }
    ASSERT_TRUE(waitUntil([&] { return bar->matchCount() == 3 && bar->activeMatch() == 1; }));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return bar->activeMatch() == 2; }));
    // Gives late answers time to arrive. One for a shorter text such as "р" could bring a larger
    // count or set the current match back to 1, and the two checks below would show it.
    QTest::qWait(500);
    EXPECT_EQ(bar->matchCount(), 3);
    EXPECT_EQ(bar->activeMatch(), 2);
}

TEST_F(PageSearchTest, CtrlFInThePageOpensTheFindBarAlsoFromAFieldOfThePage) {
    auto window = openLptPage();
    window->activateWindow();
    // With the focus in a text field the page itself takes typed keys, which is the harder case
    // for the shortcut.
    evaluate(window->browser(), QStringLiteral("document.getElementById('field').focus()"));
    // The view passes its focus on to this widget, so the key has to be sent there.
    QWidget* page = window->browser()->view()->focusProxy();
    ASSERT_TRUE(page);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->browser()->findBar()->isVisible());
}

TEST_F(PageSearchTest, TheWaitForALoadingPageEndsWhenTheWindowCloses) {
    // A server that accepts and never answers keeps the page loading.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto window = makeWindow();
    // The starting page must be finished first, so that the state checked below belongs to the new
    // address.
    ASSERT_TRUE(waitForPage(window->browser()));
    window->browser()->Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    // Without a load under way N84Click would have nothing to wait for, and the test would prove
    // nothing.
    ASSERT_LT(window->browser()->ReadyState(), Browser::kReadyStateComplete);

    bool interfaceRan = false;
    // Both timers can fire only if N84Click keeps events running while it waits. The first shows
    // that the interface stays alive, the second closes the window in the middle of the wait.
    QTimer::singleShot(100, window.get(), [&] { interfaceRan = true; });
    QTimer::singleShot(600, window.get(), [&] { window->close(); });
    QElapsedTimer elapsed;
    elapsed.start();
    window->N84Click();
    // The page never finishes, so a return before the full limit can only come from the closing,
    // at about 600 ms. The bar must then stay hidden, as there is no loaded page to search.
    EXPECT_LT(elapsed.elapsed(), TForm1::kPageWaitMilliseconds);
    EXPECT_TRUE(interfaceRan);
    EXPECT_FALSE(window->browser()->findBar()->isVisible());
}

// A contents tree for the dialog, with the titles of the test cases.
class FakeTree final : public TreeSearchTarget {
public:
    // The tests depend on the order: "Введение" stands at both 0 and 6, and "Порт" at 5 is also
    // the beginning of "Порты" at 2.
    std::vector<std::string> titles{"Введение",       "Параллельный порт",     "Порты",
                                    "РЕГИСТРЫ ПОРТА", "Последовательный порт", "Порт",
                                    "Введение"};
    std::vector<int> opened;

    std::vector<std::string> NodeTitles() const override { return titles; }
    void OpenNode(int index) override { opened.push_back(index); }
};

class TreeSearchDialogTest : public ::testing::Test {
protected:
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < dialog_.hits()->count(); ++i) out << dialog_.hits()->item(i)->text();
        return out;
    }

    // Goes through the button as a user would. click() does nothing on a disabled button, so a
    // second search works only if the first left it enabled.
    void search(const QString& text) {
        dialog_.searchField()->setText(text);
        dialog_.searchButton()->click();
    }

    // Calls the handler directly, without a mouse event; the handler goes by the list's current
    // row, which therefore has to be set first.
    void doubleClick(int row) {
        dialog_.hits()->setCurrentRow(row);
        dialog_.ListBox1DblClick();
    }

    shell::test_support::ScriptedDialogsGuard dialogs_;
    FakeTree tree_;
    TForm3 dialog_{tree_};
};

TEST_F(TreeSearchDialogTest, StartsWithThePromptAndAnEmptyList) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Поиск по дереву"));
    EXPECT_EQ(dialog_.searchField()->text(), QStringLiteral("Введите строку поиска"));
    EXPECT_EQ(dialog_.hits()->count(), 0);
    EXPECT_EQ(dialog_.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(dialog_.font().pixelSize(), 13);
}

TEST_F(TreeSearchDialogTest, SmallLettersFindEveryCaseAndListTitlesAsTheyAre) {
    search(QStringLiteral("порт"));
    EXPECT_EQ(lines(), (QStringList{"Параллельный порт", "Порты", "РЕГИСТРЫ ПОРТА",
                                    "Последовательный порт", "Порт"}));
    EXPECT_EQ(dialogs_->texts("information"), QStringList{QStringLiteral("Завершено!")});
    EXPECT_EQ(dialogs_->shown.at(0).title, QStringLiteral("Велорна"));
    EXPECT_TRUE(dialog_.searchButton()->isEnabled());
}

TEST_F(TreeSearchDialogTest, SmallLettersFindATitleOfAnotherAlphabet) {
    // Replaced after the dialog was built, so this also needs the titles to be read at each
    // search. The capital "Ά" has to match the small "ά", accent included.
    tree_.titles = {"Порты", "Άρης и порты", "Ήχος"};
    search(QStringLiteral("άρης"));
    EXPECT_EQ(lines(), QStringList{"Άρης и порты"});
}

TEST_F(TreeSearchDialogTest, ANewSearchReplacesTheListAndFindingNothingStillSaysDone) {
    // Fills the list, so that the empty one after the next search shows that the old hits were
    // removed.
    search(QStringLiteral("порт"));
    search(QStringLiteral("Введите строку поиска"));
    EXPECT_TRUE(lines().isEmpty());
    // An empty text lists nothing, although every title could be said to contain it. The closing
    // message still comes, which makes three for three searches.
    search(QString());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(dialogs_->texts("information").size(), 3);
}

TEST_F(TreeSearchDialogTest, EqualTitlesAreBothListedAndEitherOpensTheFirst) {
    search(QStringLiteral("ВВЕДЕНИЕ"));
    EXPECT_EQ(lines(), (QStringList{"Введение", "Введение"}));
    // Row 1 is the title at index 6, yet index 0 opens: the node is found again from the line's
    // text, and the first title that fits wins.
    doubleClick(1);
    doubleClick(0);
    EXPECT_EQ(tree_.opened, (std::vector<int>{0, 0}));
}

TEST_F(TreeSearchDialogTest, ALineOpensTheFirstTitleThatHoldsItWithItsLetterCase) {
    search(QStringLiteral("порт"));
    // Row 4 is the title at index 5. Looking for "Порт" from the top passes "Параллельный порт" at
    // 1, whose letter is small, and stops at index 2.
    doubleClick(4);  // "Порт" lies inside "Порты", which comes first
    doubleClick(2);  // "РЕГИСТРЫ ПОРТА" holds only itself
    EXPECT_EQ(tree_.opened, (std::vector<int>{2, 3}));
}

TEST_F(TreeSearchDialogTest, ADoubleClickWithNoLineChosenOpensNothing) {
    search(QStringLiteral("порт"));
    dialog_.hits()->setCurrentRow(-1);
    dialog_.ListBox1DblClick();
    EXPECT_TRUE(tree_.opened.empty());
}

TEST_F(TreeSearchDialogTest, TextAndHitsStayFromOneOpeningToTheNext) {
    dialog_.show();
    search(QStringLiteral("порт"));
    dialog_.hide();
    dialog_.show();
    EXPECT_EQ(dialog_.searchField()->text(), QStringLiteral("порт"));
    EXPECT_EQ(lines().size(), 5);
}

class TreeSearchOverMainWindowTest : public MainWindowFixture {};

TEST_F(TreeSearchOverMainWindowTest, AHitOpensItsPageBehindTheDialogAndNotTheShownOneAgain) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    // The main window is both the tree searched and the dialog's parent. Declared after the
    // window, the dialog is destroyed before it; a parent destroyed first would try to delete a
    // child that lives on the stack.
    TForm3 dialog(*window, window.get());
    dialog.searchField()->setText(QStringLiteral("порт"));
    dialog.BitBtn1Click();
    ASSERT_EQ(dialog.hits()->count(), 2);
    dialog.hits()->setCurrentRow(0);
    dialog.ListBox1DblClick();
    EXPECT_EQ(window->pageState().shownIndex, 1);
    EXPECT_EQ(window->pageState().selectedIndex, 1);
    EXPECT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    ASSERT_TRUE(waitForPage(window->browser()));
    // The tree's own selection does not move.
    EXPECT_EQ(window->treeView()->currentItem(), nullptr);

    // Goes to another page by its address alone, so the shown index stays 1 while the viewer shows
    // something else. If the double click opened the page again, the address would change back.
    window->browser()->Navigate(programDir_ + "Info/pages/com.html");
    ASSERT_TRUE(waitForPage(window->browser()));
    dialog.ListBox1DblClick();  // index 1 is the shown index: nothing opens
    QTest::qWait(300);
    EXPECT_EQ(window->browser()->view()->url(), pageUrl("Info/pages/com.html"));
}

}  // namespace
