// The page viewer's document as a screen reader finds it through Qt's accessibility interface.
// The engine settles at its start whether pages get an accessible tree, so each case runs in a
// process of its own, with or without an assistive technology in its session (CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <utility>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "shell/test_support/accessible_tree.h"
#include "shell/test_support/program_folder.h"
#include "shell/webengine_env.h"

namespace {

using Found = std::set<std::pair<QAccessible::Role, QString>>;

const Found kExpected = {
    {QAccessible::Heading, QStringLiteral("Параллельный порт")},
    {QAccessible::Link, QStringLiteral("Регистры порта")},
    {QAccessible::StaticText, QStringLiteral("Регистр данных находится по адресу 378h.")},
    {QAccessible::Graphic, QStringLiteral("Разъём DB-25")},
};

class PageReaderTest : public ::testing::Test {
protected:
    PageReaderTest() {
        for (const QString& name : {QStringLiteral("Info/lpt.html"), QStringLiteral("Info/lpt2.html")})
            folder.writeFile(name,
                         "<html><head><meta charset=\"utf-8\"></head><body>"
                         "<h1>Параллельный порт</h1>"
                         "<p>Регистр данных находится по адресу 378h.</p>"
                         "<p><a href=\"regs.html\">Регистры порта</a></p>"
                         "<img src=\"db25.png\" alt=\"Разъём DB-25\" width=\"40\" height=\"20\">"
                         "</body></html>");
    }

    // Opens the page with a screen reader listening, as Qt's bridge tells the program once one
    // connects, and gives back what of the expected the page's tree shows after `waits` rounds.
    Found readPage(int waits, const QString& page = QStringLiteral("lpt.html")) {
        QAccessible::setActive(true);
        browser.setCourseFolder(folder.path() + QStringLiteral("Info/"));
        browser.resize(600, 400);
        browser.show();
        QSignalSpy loaded(&browser, &Browser::loadCompleted);
        browser.Navigate(folder.path() + QStringLiteral("Info/") + page);
        EXPECT_TRUE(loaded.wait(20000));
        Found found;
        for (int round = 0; round < waits && found != kExpected; ++round) {
            QTest::qWait(50);
            found.clear();
            shell::test_support::walkAccessible(
                QAccessible::queryAccessibleInterface(&browser), [&](QAccessibleInterface* node) {
                    const std::pair<QAccessible::Role, QString> item{
                        node->role(), node->text(QAccessible::Name).trimmed()};
                    if (kExpected.count(item) != 0) found.insert(item);
                });
        }
        return found;
    }

    static std::string names(const Found& found) {
        std::string text;
        for (const auto& [role, name] : found) text += shell::fromQ(name) + "; ";
        return text;
    }

    shell::test_support::ProgramFolder folder;
    Browser browser;
};

TEST_F(PageReaderTest, AnAssistiveTechnologyReadsHeadingsLinksTextAndPictureNames) {
    ASSERT_TRUE(shell::assistiveTechnologyActive());
    const Found found = readPage(400);
    EXPECT_EQ(found, kExpected) << names(found);
}

TEST_F(PageReaderTest, AnAssistiveTechnologyKeepsNoObjectsOfPagesLeft) {
    ASSERT_TRUE(shell::assistiveTechnologyActive());
    for (int shown = 0; shown < 12; ++shown) {
        const Found found =
            readPage(400, shown % 2 == 0 ? QStringLiteral("lpt.html") : QStringLiteral("lpt2.html"));
        ASSERT_EQ(found, kExpected) << names(found);
    }
    // The engine's trees of plain objects for the pages' accessible nodes: the page shown, and
    // at most the one left last, whose nodes may still be going.
    const QObject* page =
        browser.view()->pageWindow()->contentItem()->findChild<QObject*>(QStringLiteral("page"));
    ASSERT_NE(page, nullptr);
    int trees = 0;
    for (const QObject* child : page->children())
        if (child->metaObject() == &QObject::staticMetaObject && !child->children().isEmpty())
            ++trees;
    EXPECT_GE(trees, 1);
    EXPECT_LE(trees, 2);
}

TEST_F(PageReaderTest, WithoutOneThePageBuildsNoTree) {
    ASSERT_FALSE(shell::assistiveTechnologyActive());
    const Found found = readPage(20);
    EXPECT_TRUE(found.empty()) << names(found);
}

}  // namespace
