// The search of the whole course: the window and what opening a result does to the main window.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/browser/find_bar.h"
#include "app/form8.h"
#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;

class CourseSearchWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        window_ = makeWindow();
        search_ = std::make_unique<TForm8>(*window_, window_->courseFolder(), window_.get());
        window_->setDialogs({.form8 = search_.get()});
    }

    void TearDown() override {
        search_.reset();
        window_.reset();
    }

    // Opens the window from the menu and types the words, letter by letter.
    void type(const QString& words) {
        action(*window_, "N93")->trigger();
        ASSERT_TRUE(search_->isVisible());
        EXPECT_EQ(search_->focusWidget(), search_->wordsField());
        for (const QChar letter : words) search_->wordsField()->insert(QString(letter));
    }

    std::unique_ptr<TForm1> window_;
    std::unique_ptr<TForm8> search_;
};

TEST_F(CourseSearchWindowTest, TypingShowsTheResultsAndTheirCount) {
    type(QStringLiteral("регистры"));
    ASSERT_TRUE(waitUntil([&] { return search_->results()->count() == 1; }));
    EXPECT_EQ(search_->countLabel()->text(), QStringLiteral("Найдено страниц: 1"));
    // A screen reader reads the result as title, place, then the text around the match.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(search_->results());
    ASSERT_TRUE(list && list->childCount() == 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name),
              QStringLiteral("Параллельный порт. Параллельный порт. Параллельный порт Регистр "
                             "данных, регистр состояния и регистр управления."));

    search_->wordsField()->insert(QStringLiteral(" несуществующие"));
    ASSERT_TRUE(waitUntil([&] { return search_->results()->count() == 0; }));
    EXPECT_EQ(search_->countLabel()->text(), QStringLiteral("Ничего не найдено"));
    EXPECT_EQ(search_->wordsField()->accessibleName(), QStringLiteral("Слова для поиска"));
    EXPECT_EQ(search_->results()->accessibleName(), QStringLiteral("Найденные страницы"));
    EXPECT_EQ(action(*window_, "N93")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
}

TEST_F(CourseSearchWindowTest, EnterShowsThePageWithTheWordsFound) {
    // Another page is shown first.
    select(*window_, 3);
    ASSERT_TRUE(waitUntil(
        [&] { return window_->browser()->view()->url() == pageUrl("Info/pages/com.html"); }));
    type(QStringLiteral("регистр состояния"));
    ASSERT_TRUE(waitUntil([&] { return search_->results()->count() == 1; }));
    // From the field the down arrow goes to the results; Enter there opens the one chosen.
    QTest::keyClick(search_->wordsField(), Qt::Key_Down);
    EXPECT_EQ(search_->focusWidget(), search_->results());
    QTest::keyClick(search_->results(), Qt::Key_Return);

    FindBar* bar = window_->browser()->findBar();
    ASSERT_TRUE(waitUntil(
        [&] { return window_->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    EXPECT_EQ(window_->pageState().shownIndex, 1);
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->matchCount() == 3; }));
    EXPECT_EQ(bar->field()->text(), QStringLiteral("Регистр"));
    EXPECT_EQ(bar->activeMatch(), 1);
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(CourseSearchWindowTest, AResultOfThePageShownFindsTheWordsAgain) {
    select(*window_, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return window_->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
    ASSERT_TRUE(waitForPage(window_->browser()));
    type(QStringLiteral("управления"));
    ASSERT_TRUE(waitUntil([&] { return search_->results()->count() == 1; }));
    QListWidget* results = search_->results();
    const QPoint point = results->visualItemRect(results->item(0)).center();
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, point);
    FindBar* bar = window_->browser()->findBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->matchCount() == 1; }));
    EXPECT_EQ(bar->field()->text(), QStringLiteral("управлен"));
}

}  // namespace
