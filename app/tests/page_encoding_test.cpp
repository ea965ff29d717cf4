#include "app/browser/page_encoding.h"

#include <QQuickView>
#include <QTemporaryDir>
#include <vector>

#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;
using app::test_support::writeFile;

// Pages that declare their charset are read without the Windows-1251 default, which costs the
// page's process the character-set tables; a teacher's older page without a declaration still
// shows its Windows-1251 text, however it is reached.
class PageEncodingTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        writeFile(programDir_ + "Info/pages/old.html",
                  "<html><head><title>\xD1\xF2\xE0\xF0\xE0\xFF</title></head>"
                  "<body><p>\xCF\xEE\xF0\xF2</p></body></html>");
        writeFile(programDir_ + "Info/pages/links.html",
                  "<html><head><meta charset='utf-8'></head>"
                  "<body><a id='old' href='old.html'>Старая страница</a></body></html>");
        ASSERT_TRUE(QFile::remove(programDir_ + "Info/table.dbf"));
        writeTable({{"0", "Введение", "Info/index.html"},
                    {"0", "Параллельный порт", "Info\\pages\\lpt.html"},
                    {"0", "Ссылки", "Info\\pages\\links.html"},
                    {"0", "Старая страница", "Info\\pages\\old.html"}});
    }

    static bool defaultSet(TForm1& window) {
        return window.browser()->view()->readsUndeclaredAsWindows1251();
    }
    static QString text(TForm1& window) {
        return evaluate(window.browser(), QStringLiteral("document.body.innerText"))
            .toString()
            .trimmed();
    }
    // Waits until the page at `relative` is shown and complete.
    bool shown(TForm1& window, const char* relative) {
        return waitUntil([&] {
            return window.browser()->view()->url() == pageUrl(relative) &&
                   window.browser()->ReadyState() == Browser::kReadyStateComplete;
        });
    }
};

TEST_F(PageEncodingTest, PagesThatDeclareTheirCharsetLeaveTheDefaultUnset) {
    auto window = makeWindow();
    ASSERT_TRUE(shown(*window, "Info/index.html"));
    select(*window, 1);
    ASSERT_TRUE(shown(*window, "Info/pages/lpt.html"));
    EXPECT_TRUE(text(*window).startsWith(QStringLiteral("Параллельный порт")));
    select(*window, 2);
    ASSERT_TRUE(shown(*window, "Info/pages/links.html"));
    EXPECT_FALSE(defaultSet(*window));
    // A load the page starts itself is checked too.
    button(*window, "ToolButton6")->click();
    ASSERT_TRUE(shown(*window, "Info/pages/lpt.html"));
    EXPECT_FALSE(defaultSet(*window));
}

TEST_F(PageEncodingTest, AnUndeclaredPageFromTheTreeShowsItsText) {
    auto window = makeWindow();
    ASSERT_TRUE(shown(*window, "Info/index.html"));
    ASSERT_FALSE(defaultSet(*window));
    select(*window, 3);
    ASSERT_TRUE(shown(*window, "Info/pages/old.html"));
    EXPECT_EQ(text(*window), QStringLiteral("Порт"));
    EXPECT_EQ(window->browser()->view()->title(), QStringLiteral("Старая"));
    // It stays set for the pages after.
    select(*window, 1);
    ASSERT_TRUE(shown(*window, "Info/pages/lpt.html"));
    EXPECT_TRUE(defaultSet(*window));
}

TEST_F(PageEncodingTest, AnUndeclaredPageOpenedByTheUserShowsItsText) {
    auto window = makeWindow();
    ASSERT_TRUE(shown(*window, "Info/index.html"));
    dialogs_->files = {programDir_ + "Info/pages/old.html"};
    dropDownItem(*window, QStringLiteral("Открыть..."))->trigger();
    ASSERT_TRUE(shown(*window, "Info/pages/old.html"));
    EXPECT_EQ(text(*window), QStringLiteral("Порт"));
    EXPECT_TRUE(dialogs_->texts("error").isEmpty());
}

TEST_F(PageEncodingTest, AnUndeclaredPageReachedByALinkShowsItsText) {
    auto window = makeWindow();
    ASSERT_TRUE(shown(*window, "Info/index.html"));
    select(*window, 2);
    ASSERT_TRUE(shown(*window, "Info/pages/links.html"));
    ASSERT_FALSE(defaultSet(*window));
    const QVariantList link =
        evaluate(window->browser(),
                 QStringLiteral("(r => [r.x + 5, r.y + 5])(document.getElementById('old')"
                                ".getBoundingClientRect())"))
            .toList();
    QTest::mouseClick(window->browser()->view()->pageWindow(), Qt::LeftButton, {},
                      QPoint(link.value(0).toInt(), link.value(1).toInt()));
    // The page is complete only once it shows its text right, loaded again if need be.
    ASSERT_TRUE(shown(*window, "Info/pages/old.html"));
    EXPECT_EQ(text(*window), QStringLiteral("Порт"));
    EXPECT_TRUE(defaultSet(*window));
    // The link's page stays one step of the history.
    button(*window, "ToolButton6")->click();
    EXPECT_TRUE(shown(*window, "Info/pages/links.html"));
}

}  // namespace

// A load whose page may have been read before the default reached the page's process (the
// engine gives no word of when that happens) is loaded again once, and completes only then. The
// engine's own default shows as windows-1252; detection reads most Windows-1251 text right
// without any default.
TEST(PageEncodingReload, APageReadInTheEnginesDefaultIsLoadedAgainOnceBeforeItCompletes) {
    QTemporaryDir dir;
    const QUrl page = QUrl::fromLocalFile(dir.filePath(QStringLiteral("latin.html")));
    writeFile(page.toLocalFile(), "<html><body>caf\xE9 na\xEFve</body></html>");
    BrowserView view;
    QSignalSpy started(&view, &BrowserView::loadStarted);
    QSignalSpy loaded(&view, &BrowserView::loadFinished);
    view.setUrl(page);
    ASSERT_TRUE(loaded.wait(20000));
    started.clear();

    PageEncoding encoding(&view);
    std::vector<bool> completed;
    QObject::connect(&view, &BrowserView::loadFinished, &encoding, [&](bool ok) {
        encoding.whenRight(ok, [&](bool right) { completed.push_back(right); });
    });
    // That page's load as the engine reports it, with the default not yet set.
    Q_EMIT view.loadStarted(page);
    Q_EMIT view.loadFinished(true);
    ASSERT_TRUE(waitUntil([&] { return !completed.empty(); }));
    EXPECT_EQ(completed, std::vector<bool>{true});
    EXPECT_EQ(started.size(), 2);  // the one reported, and the load again
    EXPECT_TRUE(view.readsUndeclaredAsWindows1251());
    QTest::qWait(500);
    EXPECT_EQ(started.size(), 2);
}
