// The page's own native window inside the main window: the keyboard focus going into and out of
// it, the keys of the window while the page has the focus, the window's transparency over it and
// the accessible tree reaching it.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QQuickItem>
#include <QQuickView>
#include <QToolTip>

#include "app/browser/browser_view.h"
#include "app/browser/find_bar.h"
#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;

// Checks what passes between the shown page's own native window and the widgets of the main window
// around it: keys, focus, opacity, geometry, menus, message boxes, tooltips and accessibility.
// Each test opens the same page through openLptPage; those about the keyboard then move the focus
// in with focusPage and send keys to the page's window with typeInPage. The page answers later
// than the call that asks it, so outcomes are mostly polled with waitUntil rather than read at
// once.
class PageWindowTest : public MainWindowFixture {
protected:
    std::unique_ptr<TForm1> openLptPage() {
        auto window = makeWindow();
        // Qt gives the keyboard focus to widgets of the active window, so the focus tests depend
        // on this.
        window->activateWindow();
        select(*window, 1);
        // The address is waited for first, so that waitForPage is asked about this page and not
        // about the one the window started with. These are EXPECTs because a GoogleTest ASSERT
        // cannot stand in a function that returns a value: after a failure the caller still gets
        // the window.
        EXPECT_TRUE(waitUntil(
            [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
        EXPECT_TRUE(waitForPage(window->browser()));
        return window;
    }

    static bool focusPage(Browser* browser) {
        browser->FocusDocument();
        return waitUntil([&] { return browser->view()->pageHasFocus(); });
    }

    // The widget that has the keyboard, once the page has given it up.
    static QWidget* widgetTakingTheKeys(Browser* browser) {
        // The outcome of the wait is not used. The function hands back what the last poll read, so
        // null means that no widget had the focus then, and the caller takes this as a sign to
        // press the key again.
        QWidget* taker = nullptr;
        waitUntil(
            [&] {
                taker = QApplication::focusWidget();
                return taker && !browser->view()->pageHasFocus();
            },
            1500);
        return taker;
    }

    // Sends the key to the page's window itself: it is a native window with key events of its own,
    // so a key sent to the main window would not test the way out of the page.
    static void typeInPage(Browser* browser, Qt::Key key,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(browser->view()->pageWindow(), key, modifiers);
    }
};

TEST_F(PageWindowTest, TabAndShiftTabPassTheFocusPastThePageToTheWidgetsAround) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    // The second round walks backwards with Shift+Tab and needs the same result, so the focus is
    // put into the page anew at the start of each.
    for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
        ASSERT_TRUE(focusPage(browser));
        EXPECT_EQ(QGuiApplication::focusWindow(), browser->view()->pageWindow());
        // The page's one text field, then past the page's end.
        QWidget* taker = nullptr;
        // One press may only reach the text field, which leaves taker null, and the next one
        // leaves the page; four presses leave some room. The loop stops at the first widget found,
        // since a further key would be typed into a page that no longer has the focus.
        for (int key = 0; key < 4 && !taker; ++key) {
            typeInPage(browser, Qt::Key_Tab, direction);
            taker = widgetTakingTheKeys(browser);
        }
        ASSERT_TRUE(taker) << "direction " << direction;
        EXPECT_FALSE(browser->isAncestorOf(taker));
        EXPECT_EQ(taker->window(), window.get());
        // The focus window has to change along with the focus widget: at the start of the round it
        // was the page's window, now it must be the main window's, or typed keys would still go to
        // the page.
        EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
        // The same key back from there brings the keyboard into the page again.
        QTest::keyClick(taker, Qt::Key_Tab,
                        direction == Qt::NoModifier ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(waitUntil([&] { return browser->view()->pageHasFocus(); }, 5000))
            << "direction " << direction;
    }
}

TEST_F(PageWindowTest, KeysOfTheViewerWorkWhileThePageHasTheFocus) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    ASSERT_TRUE(focusPage(browser));
    // The shortcut is typed into the page's window, so the find bar opens only if the key gets
    // from there to the viewer.
    typeInPage(browser, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = browser->findBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }, 5000));
    // The page's window giving up the keyboard late must not take the field's focus away.
    QTest::qWait(300);
    EXPECT_TRUE(bar->field()->hasFocus());
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    // Escape closes the bar and has to hand the keyboard back to the page; the Ctrl+C below relies
    // on it.
    EXPECT_TRUE(waitUntil([&] { return browser->view()->pageHasFocus(); }, 5000));

    // Emptied first, so that a text left from before cannot pass for the copied heading.
    QApplication::clipboard()->clear();
    evaluate(browser, QStringLiteral(
                          "window.getSelection().selectAllChildren(document.querySelector('h1'))"));
    typeInPage(browser, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil(
        [] { return QApplication::clipboard()->text() == QStringLiteral("Параллельный порт"); }));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(PageWindowTest, ThePageIsDrawnInANativeChildOfTheMainWindowWhichItsOpacityCovers) {
    auto window = openLptPage();
    QWindow* page = window->browser()->view()->pageWindow();
    ASSERT_TRUE(page->isVisible());
    // Climbs from the page's window to the outermost one. If the page were a top-level window, the
    // climb would end where it began and top would equal page.
    QWindow* top = page;
    while (top->parent()) top = top->parent();
    // A window of its own would stay opaque beside a transparent main window.
    EXPECT_NE(top, page);
    EXPECT_EQ(top, window->windowHandle());
    window->setWindowOpacity(0.5);
    EXPECT_NEAR(top->opacity(), 0.5, 1e-3);
    // The opacity is set on the top window alone; the child keeps its full value and fades as part
    // of its parent.
    EXPECT_DOUBLE_EQ(page->opacity(), 1.0);
}

TEST_F(PageWindowTest, ThePageWindowFillsTheViewersPlaceWhereverTheTreeIsDocked) {
    auto window = openLptPage();
    BrowserView* view = window->browser()->view();
    QWindow* page = view->pageWindow();
    // Each action moves the tree to another place, which shifts and resizes the viewer. The pause
    // lets the layout and the native window follow before they are compared.
    for (const char* side : {"N59", "N60", "N63", "N58"}) {
        action(*window, side)->trigger();
        QTest::qWait(100);
        EXPECT_TRUE(page->isVisible()) << side;
        // Both corners are turned into screen coordinates, because the window and the widget
        // measure their positions from different parents.
        EXPECT_EQ(page->mapToGlobal(QPoint(0, 0)), view->mapToGlobal(QPoint(0, 0))) << side;
        EXPECT_EQ(page->size(), view->size()) << side;
    }
    window->resize(700, 500);
    QTest::qWait(100);
    EXPECT_EQ(page->size(), view->size());
}

TEST_F(PageWindowTest, ARightClickOffersTheCommandsOfWhatIsUnderIt) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    // Right-clicks an element and returns the commands of the menu that opens, or an empty list if
    // none does. The script gives the element's corner moved by 5 pixels each way, so the click
    // falls inside it: a box starting at (8, 20) is clicked at (13, 25).
    const auto menuAt = [&](const QString& element) {
        const QVariantList box =
            evaluate(browser,
                     QStringLiteral("(r => [r.x + 5, r.y + 5])(document.querySelector('%1')"
                                    ".getBoundingClientRect())")
                         .arg(element))
                .toList();
        QTest::mouseClick(browser->view()->pageWindow(), Qt::RightButton, {},
                          QPoint(box.value(0).toInt(), box.value(1).toInt()));
        QMenu* menu = nullptr;
        waitUntil(
            [&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr;
            },
            5000);
        QStringList items;
        if (menu) {
            for (QAction* item : menu->actions())
                if (!item->isSeparator()) items << item->text();
            menu->close();
        }
        // The old menu must be gone before the next call, which would otherwise take it for its
        // own.
        waitUntil([] { return !QApplication::activePopupWidget(); }, 5000);
        return items;
    };
    EXPECT_EQ(menuAt(QStringLiteral("h1")),
              (QStringList{QStringLiteral("Назад"), QStringLiteral("Вперёд"),
                           QStringLiteral("Обновить")}));
    EXPECT_EQ(menuAt(QStringLiteral("#field")),
              (QStringList{QStringLiteral("Отменить"), QStringLiteral("Повторить"),
                           QStringLiteral("Вырезать"), QStringLiteral("Копировать"),
                           QStringLiteral("Вставить"), QStringLiteral("Выделить всё")}));
}

TEST_F(PageWindowTest, ThePagesAlertAndConfirmAreTheProgramsMessageBoxes) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    // The script gives its value only after alert returns, so a true here also shows that the page
    // went on after the box was answered.
    EXPECT_TRUE(evaluate(browser, QStringLiteral("alert('Стенд включён'); true")).toBool());
    // Used up in order by the two confirms: Ok makes the first return true, Cancel makes the
    // second return false. With the alert before them that makes three boxes, at indexes 0, 1 and
    // 2.
    dialogs_->answers = {shell::Dialogs::Answer::Ok, shell::Dialogs::Answer::Cancel};
    EXPECT_TRUE(evaluate(browser, QStringLiteral("confirm('Дальше?')")).toBool());
    EXPECT_FALSE(evaluate(browser, QStringLiteral("confirm('Дальше?')")).toBool());
    ASSERT_EQ(dialogs_->shown.size(), 3u);
    EXPECT_EQ(dialogs_->shown.at(0).kind, "information");
    EXPECT_EQ(dialogs_->shown.at(0).text, QStringLiteral("Стенд включён"));
    EXPECT_EQ(dialogs_->shown.at(1).kind, "confirm");
    EXPECT_EQ(dialogs_->shown.at(2).text, QStringLiteral("Дальше?"));
}

TEST_F(PageWindowTest, TheTitleOfAnElementUnderThePointerShowsAsATooltip) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    evaluate(browser, QStringLiteral("document.querySelector('h1').title = 'Регистры LPT'"));
    QWindow* page = browser->view()->pageWindow();
    // Both points have to lie over the heading. The second move gives the page a movement inside
    // it even if the first only brings the pointer in.
    QTest::mouseMove(page, QPoint(20, 20));
    QTest::mouseMove(page, QPoint(24, 24));
    EXPECT_TRUE(waitUntil([] { return QToolTip::text() == QStringLiteral("Регистры LPT"); }, 5000));
}

TEST_F(PageWindowTest, TheAccessibleTreeOfTheWindowReachesThePage) {
    auto window = openLptPage();
    QQuickItem* page =
        window->browser()->view()->pageWindow()->rootObject()->findChild<QQuickItem*>(
            QStringLiteral("page"));
    ASSERT_TRUE(page);
    // Searches depth first for the node whose object is the page item itself, compared by pointer.
    // It is a std::function because a lambda cannot call itself by name; the depth limit ends the
    // search should the tree lead back into itself.
    const std::function<bool(QAccessibleInterface*, int)> reaches = [&](QAccessibleInterface* node,
                                                                        int depth) {
        if (!node || depth > 40) return false;
        if (node->object() == page) return true;
        for (int child = 0; child < node->childCount(); ++child)
            if (reaches(node->child(child), depth + 1)) return true;
        return false;
    };
    EXPECT_TRUE(reaches(QAccessible::queryAccessibleInterface(window.get()), 0));
}

// Tab into the page meets its native window before the page: it is named as its container is.
TEST_F(PageWindowTest, ThePagesNativeWindowIsNamedPage) {
    auto window = openLptPage();
    QQuickView* page = window->browser()->view()->pageWindow();
    QAccessibleInterface* native = QAccessible::queryAccessibleInterface(page);
    ASSERT_TRUE(native);
    EXPECT_EQ(native->text(QAccessible::Name), QStringLiteral("Страница"));
}

}  // namespace
