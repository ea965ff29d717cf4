#include "app/browser/browser.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/browser/browser_view.h"

namespace {

// The script's result arrives later through a callback, so the loop keeps the event loop running
// until done is set. It gives up after 200 waits of 25 ms, about five seconds, and then returns an
// empty string.
QString pageText(Browser& browser) {
    QString text;
    bool done = false;
    browser.view()->runJavaScript(QStringLiteral("document.body.innerText"),
                                  [&](const QVariant& result) {
                                      text = result.toString();
                                      done = true;
                                  });
    for (int i = 0; i < 200 && !done; ++i) QTest::qWait(25);
    return text.trimmed();
}

struct CharsetCase {
    const char* name;
    QByteArray bytes;
};

class BrowserCharset : public ::testing::TestWithParam<CharsetCase> {};

// Course pages made for this textbook carry no charset and are Windows-1251; a declared charset
// still wins.
TEST_P(BrowserCharset, ReadsThePageInItsEncoding) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing writes out buffered bytes before the browser opens the file.
    file.close();

    Browser browser;
    // The spy is attached before Navigate so that it can't miss the signal.
    QSignalSpy loaded(&browser, &Browser::loadCompleted);
    browser.Navigate(path);
    EXPECT_EQ(browser.ReadyState(), Browser::kReadyStateLoading);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(browser.ReadyState(), Browser::kReadyStateComplete);
    EXPECT_EQ(pageText(browser), QStringLiteral("Порт"));
}

// Both pages spell the same four-letter word, with four bytes in the first and eight in the
// second, so one expected text serves both.
INSTANTIATE_TEST_SUITE_P(
    Pages, BrowserCharset,
    ::testing::Values(
        CharsetCase{"Undeclared1251", QByteArray("<html><body>\xCF\xEE\xF0\xF2</body></html>")},
        CharsetCase{"DeclaredUtf8", QByteArray("<html><head><meta charset=\"utf-8\"></head><body>"
                                               "\xD0\x9F\xD0\xBE\xD1\x80\xD1\x82</body></html>")}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BrowserHistory, GoingWhereThereIsNoPageIsAnError) {
    Browser browser;
    EXPECT_THROW(browser.GoBack(), std::runtime_error);
    EXPECT_THROW(browser.GoForward(), std::runtime_error);
}

// F7 shows the page's text in a window with a caret, which a screen reader reads line by line.
TEST(BrowserPageText, F7ShowsThePagesTextReadOnlyWithTheFocus) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><meta charset=\"utf-8\"><title>Порт LPT</title></head><body>"
               "<h1>Параллельный порт</h1><p>Регистр данных: <a href=\"r.html\">378h</a>.</p>"
               "</body></html>");
    file.close();

    Browser browser;
    browser.resize(600, 400);
    browser.show();
    QSignalSpy loaded(&browser, &Browser::loadCompleted);
    browser.Navigate(path);
    ASSERT_TRUE(loaded.wait(20000));
    QTest::keyClick(browser.view(), Qt::Key_F7);
    QDialog* shown = nullptr;
    for (int i = 0; i < 200 && !shown; ++i) {
        QTest::qWait(25);
        shown = browser.findChild<QDialog*>(QStringLiteral("PageText"));
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Текст страницы: Порт LPT");
    auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("PageTextView"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByKeyboard) << "a caret to read by";
    EXPECT_EQ(text->toPlainText().split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"Параллельный порт", "Регистр данных: 378h."}));
    EXPECT_EQ(shown->focusWidget(), text);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(text);
    EXPECT_EQ(node->text(QAccessible::Name), "Текст страницы");
    EXPECT_TRUE(node->state().readOnly);
    EXPECT_NE(node->textInterface(), nullptr);
    const QPointer<QDialog> guard(shown);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_TRUE(!guard || !guard->isVisible()) << "Escape closes it";
}

}  // namespace
