#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>

#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;
using app::test_support::writeFile;

class ViewerCommandsTest : public MainWindowFixture {};

// One command and the outcome expected of it. The flag isButton decides how name is looked up: as
// a tool button or as a UTF-8 caption in the drop-down.
struct CommandCase {
    const char* testName;
    const char* name;  // tool button, or the drop-down item's caption
    bool isButton;
    bool reported;  // whether an error of the call reaches the error box
};

// WithParamInterface only adds GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one that the fixture already has.
class ViewerCommandErrorsTest : public MainWindowFixture,
                                public ::testing::WithParamInterface<CommandCase> {};

// With no page shown every command fails; the table says which failures are reported.
TEST_P(ViewerCommandErrorsTest, SwallowsOrReportsTheErrorOfTheCall) {
    auto window = makeWindow();
    // The start page has to be in place before it is cleared; a load still under way could
    // otherwise bring a document back.
    ASSERT_TRUE(waitForPage(window->browser()));
    window->browser()->view()->setUrl(QUrl());
    // Guards the premise: with a document still shown, the commands could succeed and the table
    // would prove nothing.
    ASSERT_FALSE(window->browser()->HasDocument());

    const CommandCase& command = GetParam();
    if (command.isButton) {
        QToolButton* pressed = button(*window, command.name);
        ASSERT_TRUE(pressed);
        pressed->click();
    } else {
        QAction* item = dropDownItem(*window, QString::fromUtf8(command.name));
        ASSERT_TRUE(item);
        item->trigger();
    }
    // Refresh is the one row marked as reported, so it must give exactly one error box and the
    // other nine rows none.
    EXPECT_EQ(dialogs_->texts("error").size(), command.reported ? 1 : 0);
    // Save As has to fail before it asks for a file name; a user should not pick a name for a page
    // that is not there.
    EXPECT_TRUE(dialogs_->texts("saveFile").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CommandTable, ViewerCommandErrorsTest,
                         ::testing::Values(CommandCase{"Back", "ToolButton6", true, false},
                                           CommandCase{"Forward", "ToolButton3", true, false},
                                           CommandCase{"Refresh", "ToolButton1", true, true},
                                           CommandCase{"SaveAs", "Сохранить как...", false, false},
                                           CommandCase{"Print", "Печать...", false, false},
                                           CommandCase{"Preview", "Предварительный просмотр", false,
                                                       false},
                                           CommandCase{"Undo", "Отменить", false, false},
                                           CommandCase{"Cut", "Вырезать", false, false},
                                           CommandCase{"Copy", "Копировать", false, false},
                                           CommandCase{"Paste", "Вставить", false, false}),
                         [](const auto& param) { return std::string(param.param.testName); });

TEST_F(ViewerCommandsTest, BackRightAfterStartDoesNothingThenBackAndForwardMoveInHistory) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    // Only the start page has been shown so far, so neither button has anywhere to go, and neither
    // may complain about it.
    button(*window, "ToolButton6")->click();
    button(*window, "ToolButton3")->click();
    EXPECT_TRUE(dialogs_->shown.empty());

    select(*window, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    // The address can change before the page has finished loading, so both are awaited before the
    // next step through the history.
    ASSERT_TRUE(waitForPage(window->browser()));
    button(*window, "ToolButton6")->click();
    EXPECT_TRUE(
        waitUntil([&] { return window->browser()->view()->url() == pageUrl("Info/index.html"); }));
    ASSERT_TRUE(waitForPage(window->browser()));
    button(*window, "ToolButton3")->click();
    EXPECT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    EXPECT_TRUE(dialogs_->shown.empty());
}

// The course pages give their fonts in pixels: the text size must reach those too.
TEST_F(ViewerCommandsTest, FontButtonAlternatesTheLargestAndTheNormalTextSize) {
    // The start page is replaced before the window is made, so the window loads this one. With no
    // margins and a line height of 1, the height of the paragraph follows its font size.
    writeFile(programDir_ + "Info/index.html",
              "<html><body style='margin:0'><p id='text' style='font:16px/1 sans-serif;"
              "margin:0'>Текст</p></body></html>");
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    // The rectangle is measured in CSS pixels. Multiplying by devicePixelRatio turns it into
    // device pixels, so growth shows up whether the page is zoomed or its font enlarged.
    const auto shownHeight = [&] {
        return evaluate(window->browser(),
                        QStringLiteral("document.getElementById('text').getBoundingClientRect()"
                                       ".height * window.devicePixelRatio"))
            .toDouble();
    };
    // Levels run from 0 to 4, so a new window starts in the middle.
    EXPECT_EQ(window->zoomLevel(), 2);
    const double normal = shownHeight();
    ASSERT_GT(normal, 0.0);
    std::vector<int> levels;
    std::vector<bool> larger;
    // Three presses take the level from 2 to 4, back to 2 and to 4 again. The third shows that the
    // button goes on alternating after its return to normal.
    for (int press = 0; press < 3; ++press) {
        button(*window, "ToolButton4")->click();
        levels.push_back(window->zoomLevel());
        // The page is laid out anew asynchronously, so the height is read only after a pause.
        QTest::qWait(200);
        // The margin of 1.2 keeps rounding from counting as growth: a normal height of 16 would
        // have to exceed 19.2.
        larger.push_back(shownHeight() > normal * 1.2);
    }
    EXPECT_EQ(levels, (std::vector<int>{4, 2, 4}));
    EXPECT_EQ(window->browser()->textSizeLevel(), 4);
    EXPECT_EQ(larger, (std::vector<bool>{true, false, true}));
    // Five steps, each larger than the one before.
    for (int level = 1; level < 5; ++level)
        EXPECT_GT(Browser::textSizePixels(level), Browser::textSizePixels(level - 1));
    // 5 is the first level past the largest; it must throw rather than be clamped to 4.
    EXPECT_THROW(Browser::textSizePixels(5), std::runtime_error);
}

TEST_F(ViewerCommandsTest, OpenAsksForAnyFileAndShowsIt) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    const QUrl start = window->browser()->view()->url();
    QAction* open = dropDownItem(*window, QStringLiteral("Открыть..."));
    open->trigger();  // cancelled
    ASSERT_EQ(dialogs_->shown.size(), 1U);
    EXPECT_EQ(dialogs_->shown[0].kind, "openFile");
    // ScriptedDialogs records the filter of a file dialog as its text.
    EXPECT_TRUE(dialogs_->shown[0].text.isEmpty());  // no file-type filter
    EXPECT_EQ(window->browser()->view()->url(), start);

    // The first call met an empty queue and so was cancelled; this entry is consumed by the
    // second.
    dialogs_->files = {programDir_ + "Info/pages/com.html"};
    open->trigger();
    EXPECT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/com.html"); }));
    EXPECT_TRUE(dialogs_->texts("error").isEmpty());
}

// Reading a pipe that has no writer would block and /dev/zero never ends, so the test would hang
// if either were read. A folder is the third kind of path that is not a regular file.
TEST_F(ViewerCommandsTest, OpenRefusesWhatIsNoPageFileWithoutReadingIt) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    const QUrl start = window->browser()->view()->url();
    const QString fifo = programDir_ + "Info/pipe.html";
    // The owner may read and write the pipe, so a refusal cannot come from missing permissions.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QAction* open = dropDownItem(*window, QStringLiteral("Открыть..."));
    QStringList expected;
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), programDir_ + "Info"}) {
        dialogs_->files = {path};
        open->trigger();
        expected << "Не удалось открыть страницу «" + path + "»: файл не является обычным файлом.";
    }
    // Joining the messages checks their number, order and wording in one comparison, and as
    // std::string a mismatch is printed as readable text.
    EXPECT_EQ(dialogs_->texts("error").join(u'\n').toStdString(),
              expected.join(u'\n').toStdString());
    // Gives a load started by mistake the time to change the address.
    QTest::qWait(300);
    EXPECT_EQ(window->browser()->view()->url(), start);
}

TEST_F(ViewerCommandsTest, ClipboardAndUndoActOnTheShownPage) {
    auto window = makeWindow();
    select(*window, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    ASSERT_TRUE(waitForPage(window->browser()));
    Browser* browser = window->browser();

    // An empty clipboard makes sure that the text awaited below comes from this copy and not from
    // an earlier test.
    QApplication::clipboard()->clear();
    // The focus is put on the tree on purpose: Copy must still take the selection of the page.
    window->treeView()->setFocus();
    evaluate(browser, QStringLiteral(
                          "window.getSelection().selectAllChildren(document.querySelector('h1'))"));
    dropDownItem(*window, QStringLiteral("Копировать"))->trigger();
    EXPECT_TRUE(waitUntil(
        [] { return QApplication::clipboard()->text() == QStringLiteral("Параллельный порт"); }));

    // Paste goes to the element of the page that has the focus, so the field is focused first.
    evaluate(browser, QStringLiteral("document.getElementById('field').focus()"));
    dropDownItem(*window, QStringLiteral("Вставить"))->trigger();
    // Reads the field afresh at each call, which lets waitUntil poll it while the page is still
    // handling a command.
    const auto fieldValue = [&] {
        return evaluate(browser, QStringLiteral("document.getElementById('field').value"))
            .toString();
    };
    EXPECT_TRUE(waitUntil([&] { return fieldValue() == QStringLiteral("Параллельный порт"); }));

    dropDownItem(*window, QStringLiteral("Отменить"))->trigger();
    // The paste was the only edit, so undoing it has to leave the field empty again.
    EXPECT_TRUE(waitUntil([&] { return fieldValue().isEmpty(); }));

    // Selecting the whole value makes Cut empty the field. The new text differs from the heading
    // still on the clipboard, so the wait below cannot be met by the earlier copy.
    evaluate(browser, QStringLiteral("const f = document.getElementById('field'); f.value = "
                                     "'LPT1'; f.focus(); f.select();"));
    dropDownItem(*window, QStringLiteral("Вырезать"))->trigger();
    EXPECT_TRUE(waitUntil([&] { return fieldValue().isEmpty(); }));
    EXPECT_TRUE(
        waitUntil([] { return QApplication::clipboard()->text() == QStringLiteral("LPT1"); }));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(ViewerCommandsTest, EditItemsCarryTheirShortcutsAndWorkFromTheKeyboard) {
    auto window = makeWindow();
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Отменить"), QStringLiteral("Ctrl+Z")},
        {QStringLiteral("Вырезать"), QStringLiteral("Ctrl+X")},
        {QStringLiteral("Копировать"), QStringLiteral("Ctrl+C")},
        {QStringLiteral("Вставить"), QStringLiteral("Ctrl+V")}};
    for (const auto& [caption, keys] : expected) {
        QAction* item = dropDownItem(*window, caption);
        ASSERT_TRUE(item) << caption.toStdString();
        EXPECT_EQ(item->shortcut(), QKeySequence(keys));
        // A shortcut works only through a widget that holds the action. Being among the window's
        // own actions keeps it working while the drop-down is closed.
        EXPECT_TRUE(window->actions().contains(item));
    }

    select(*window, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    ASSERT_TRUE(waitForPage(window->browser()));
    QApplication::clipboard()->clear();
    evaluate(
        window->browser(),
        QStringLiteral("window.getSelection().selectAllChildren(document.querySelector('h1'))"));
    // Shortcuts of a window fire only while it is active, and the key press is sent to the tree to
    // show that the page need not have the focus.
    window->activateWindow();
    window->treeView()->setFocus();
    QTest::keyClick(window->treeView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil(
        [] { return QApplication::clipboard()->text() == QStringLiteral("Параллельный порт"); }));
}

TEST_F(ViewerCommandsTest, ExternalModeSendsTreePagesToANewBrowserWindowAndBack) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    const QUrl start = window->browser()->view()->url();
    QAction* N81 = action(*window, "N81");
    ASSERT_TRUE(N81);
    EXPECT_EQ(N81->text(), QStringLiteral("Открывать в InternetExplorer"));
    // The mode is off at the start, and the check mark and openExternally have to agree on that.
    EXPECT_FALSE(N81->isChecked());
    EXPECT_FALSE(window->openExternally());

    N81->trigger();
    EXPECT_TRUE(window->openExternally());
    select(*window, 1);
    select(*window, 3);
    // Each selection hands over one address, in order. Pages of the course go out as full paths
    // inside the program folder, not as the relative addresses of the table.
    EXPECT_EQ(externallyOpened_, (QStringList{programDir_ + "Info/pages/lpt.html",
                                              programDir_ + "Info/pages/com.html"}));
    QTest::qWait(300);
    // In external mode the viewer stays on the page it had.
    EXPECT_EQ(window->browser()->view()->url(), start);

    N81->trigger();
    EXPECT_FALSE(window->openExternally());
    // With the mode off again, node 1 opens in the viewer, and the list of outside addresses stays
    // at the two entries from before.
    select(*window, 1);
    EXPECT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    EXPECT_EQ(externallyOpened_.size(), 2);
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(ViewerCommandsTest, ExternalModeOpensNothingBeforeAnAddressIsResolved) {
    auto window = makeWindow();
    action(*window, "N81")->trigger();
    select(*window, 2);  // "Регистры" has no address and none was resolved before
    EXPECT_TRUE(externallyOpened_.isEmpty());
    EXPECT_TRUE(dialogs_->shown.empty());
    // The mode itself works, as this node shows: its web address is handed over unchanged, without
    // the program folder in front.
    select(*window, 4);
    EXPECT_EQ(externallyOpened_, QStringList{QStringLiteral("http://127.0.0.1:9/")});
}

TEST_F(ViewerCommandsTest, AFailedBrowserLaunchIsReportedAndTheViewerIsNotUsedInstead) {
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    const QUrl start = window->browser()->view()->url();
    action(*window, "N81")->trigger();
    // Set only now, after the start page has loaded, so that the selection below is the launch
    // that fails.
    failLaunch_ = true;
    select(*window, 1);
    // A fatal check, because the next line reads the first entry.
    ASSERT_EQ(dialogs_->texts("error").size(), 1);
    EXPECT_EQ(dialogs_->texts("error")[0], QStringLiteral("Не удалось запустить веб-браузер."));
    QTest::qWait(300);
    EXPECT_EQ(window->browser()->view()->url(), start);
}

TEST_F(ViewerCommandsTest, CopyLinkPutsTheNodesAddressOnTheClipboard) {
    auto window = makeWindow();
    // Known text makes an unwanted write visible; an empty clipboard could not tell "left alone"
    // from "cleared".
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    select(*window, 2);  // no address: the clipboard keeps its text
    action(*window, "N86")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("прежнее"));
    select(*window, 3);
    action(*window, "N86")->trigger();
    // A course page is copied as its full path in the program folder, while the web address below
    // is copied as it stands in the table.
    EXPECT_EQ(QApplication::clipboard()->text(), programDir_ + "Info/pages/com.html");
    select(*window, 4);
    action(*window, "N86")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:9/"));
}

TEST_F(ViewerCommandsTest, TreeAddressesThatLeaveTheProgramFolderAreReportedAndNotOpened) {
    // The fixture's table gives way to this one before the window is made, so the tree shows these
    // four records. Node 1 climbs out of the folder with backslashes; node 2 begins with "http"
    // but has no "://" and is no web address.
    ASSERT_TRUE(QFile::remove(programDir_ + "Info/table.dbf"));
    writeTable({{"0", "Введение", "Info/index.html"},
                {"0", "Наверх", "..\\..\\..\\..\\..\\etc\\passwd"},
                {"0", "Не веб", "httpfoo/../../../etc/passwd"},
                {"0", "Порт", "Info\\pages\\com.html"}});
    auto window = makeWindow();
    ASSERT_TRUE(waitForPage(window->browser()));
    const QUrl start = window->browser()->view()->url();
    const QString table = programDir_ + "Info/table.dbf";
    select(*window, 1);
    select(*window, 2);
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    // Copying the link checks the address again: it reports node 2 a second time and leaves the
    // clipboard as it was.
    action(*window, "N86")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("прежнее"));
    const QString outside =
        "Адрес страницы «..\\..\\..\\..\\..\\etc\\passwd» в записи с abs_ind = 1 "
        "таблицы «" +
        table + "» ведёт за пределы папки программы.";
    const QString notWeb =
        "Адрес страницы «httpfoo/../../../etc/passwd» в записи с abs_ind = 2 "
        "таблицы «" +
        table +
        "» начинается с «http», но не является "
        "веб-адресом вида http://узел/… или https://узел/….";
    // Three messages are expected for two bad nodes: one from selecting node 1, one from selecting
    // node 2 and one from copying the link of node 2. The numbers in the texts count records from
    // 0.
    EXPECT_EQ(dialogs_->texts("error").join(u'\n').toStdString(),
              QStringList({outside, notWeb, notWeb}).join(u'\n').toStdString());
    // A refused address must not be kept as the current one, or later commands could use it.
    EXPECT_TRUE(window->pageState().currentUrl.empty());
    QTest::qWait(300);
    EXPECT_EQ(window->browser()->view()->url(), start);

    // A refusal does not block the tree: the next good node opens, and the backslashes of its
    // address are taken as folder separators.
    select(*window, 3);
    EXPECT_TRUE(waitUntil(
        [&] { return window->browser()->view()->url() == pageUrl("Info/pages/com.html"); }));
}

// The right button opens the tree's pop-up menu; it selects nothing, so it opens no page.
TEST_F(ViewerCommandsTest, ARightClickOnANodeOpensNotItsPage) {
    auto window = makeWindow();
    QTreeWidget* tree = window->treeView();
    const QRect node = tree->visualItemRect(tree->topLevelItem(3));
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the tree widget itself.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, node.center());
    // Index 0 is the start page; 3 here would mean that the click had opened the node under it.
    EXPECT_EQ(window->pageState().shownIndex, 0);
    EXPECT_TRUE(externallyOpened_.isEmpty());
}

// A refilled tree has no current node; the focus coming back to it must not pick its first node
// and so open that node's page.
TEST_F(ViewerCommandsTest, TheWindowGettingTheFocusBackAfterARefillOpensNoPage) {
    auto window = makeWindow();
    window->activateWindow();
    // Focus events come only with real activation, so each change of window is awaited before the
    // test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->treeView()->setFocus(Qt::ActiveWindowFocusReason);
    select(*window, 3);
    ASSERT_EQ(window->pageState().shownIndex, 3);
    // Refills the tree and so drops its current node, while the page state has to go on naming
    // node 3.
    window->TreeviewDownLoad("Teory");
    QDialog other;  // another window takes the focus for a while
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Confirms that the tree did get the focus back; without that the next check would pass for
    // the wrong reason.
    ASSERT_TRUE(window->treeView()->hasFocus());
    EXPECT_EQ(window->pageState().shownIndex, 3);
    // The keys still move through the tree from its first node on.
    QTest::keyClick(window->treeView(), Qt::Key_Down);
    // With no current node the first Down lands on node 0 rather than stepping past it; the second
    // then moves on to 1.
    EXPECT_EQ(window->pageState().shownIndex, 0);
    QTest::keyClick(window->treeView(), Qt::Key_Down);
    EXPECT_EQ(window->pageState().shownIndex, 1);
}

TEST(SystemBrowserTest, ALauncherThatCannotStartIsReported) {
    // The environment belongs to the whole process, so changes made here would reach the tests
    // that run afterwards.
    const QByteArray path = qgetenv("PATH");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // With both search paths pointing to a folder that does not exist, no launcher can be found
    // through them.
    qputenv("PATH", "/nonexistent");
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    const std::unique_ptr<ExternalBrowser> browser = makeSystemBrowser();
    try {
        browser->open(QStringLiteral("http://127.0.0.1:9/"));
        // Reached only if open returns normally, which would mean that the failed launch went
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        // Only the beginning is compared, which leaves room for details after it.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("Не удалось запустить веб-браузер")))
            << error.what();
    }
    qputenv("PATH", path);
    qputenv("XDG_DATA_DIRS", dataDirs);
}

}  // namespace
