// After a page's script led the top page to a file it may not show, the user's commands act on
// the last page that was allowed, never on the address the script put there.
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>

#include "app/browser/page_printer.h"
#include "app/test_support/main_window_fixture.h"
#include "app/test_support/pdf_print_dialogs.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::PdfPrintDialogs;
using app::test_support::waitUntil;
using app::test_support::writeFile;

QString pdfText(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) return {};
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text();
    return text;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

class PageLeadTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        writeFile(programDir_ + "secret.txt", "SECRET");
        writeFile(programDir_ + "Info/pages/lead.html",
                  "<html><head><meta charset='utf-8'></head><body>Ведущая</body></html>");
        window_ = makeWindow();
        browser_ = window_->browser();
        ASSERT_TRUE(waitForPage(browser_));
        browser_->setPrintDialogs(
            std::make_unique<PdfPrintDialogs>(path("printed.pdf"), path("preview.pdf")));
        QSignalSpy loaded(browser_, &Browser::loadCompleted);
        browser_->Navigate(programDir_ + "Info/pages/lead.html");
        ASSERT_TRUE(loaded.wait(20000));

        // The page's script leads the top page out of the course; the viewer refuses it.
        loaded.clear();
        evaluate(browser_, QStringLiteral("location.href = '%1'")
                               .arg(QUrl::fromLocalFile(programDir_ + "secret.txt").toString()));
        ASSERT_TRUE(loaded.wait(20000));
        ASSERT_FALSE(shownText().contains(QStringLiteral("SECRET")));
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QString shownText() {
        return evaluate(browser_, QStringLiteral("document.body ? document.body.innerText : ''"))
            .toString();
    }

    std::unique_ptr<TForm1> window_;
    Browser* browser_ = nullptr;
};

TEST_F(PageLeadTest, RefreshShowsTheLastAllowedPage) {
    QSignalSpy loaded(browser_, &Browser::loadCompleted);
    button(*window_, "ToolButton1")->click();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(shownText().trimmed().toStdString(), "Ведущая");
    EXPECT_EQ(browser_->view()->url(), pageUrl("Info/pages/lead.html"));
}

TEST_F(PageLeadTest, SaveAsWritesTheLastAllowedPage) {
    QSignalSpy saved(browser_, &Browser::saveFinished);
    dialogs_->files = {path("saved.html")};
    dropDownItem(*window_, QStringLiteral("Сохранить как..."))->trigger();
    ASSERT_TRUE(saved.wait(20000) || saved.size() == 1);
    const QByteArray written = readAll(path("saved.html"));
    EXPECT_FALSE(written.contains("SECRET"));
    EXPECT_TRUE(written.contains("Ведущая"));
}

TEST_F(PageLeadTest, PrintAndPreviewDrawTheLastAllowedPage) {
    QSignalSpy finished(browser_->printer(), &PagePrinter::jobFinished);
    dropDownItem(*window_, QStringLiteral("Предварительный просмотр"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    dropDownItem(*window_, QStringLiteral("Печать..."))->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));
    for (const char* name : {"preview.pdf", "printed.pdf"}) {
        const QString text = pdfText(path(name));
        EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("Ведущая"))) << name;
    }
}

// The refused address stays in the history; going back to it is no load the user chose either.
TEST_F(PageLeadTest, GoingBackAndForwardOverTheRefusedAddressShowsNoFile) {
    QSignalSpy loaded(browser_, &Browser::loadCompleted);
    button(*window_, "ToolButton6")->click();
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_FALSE(browser_->view()->url().toString().endsWith(QStringLiteral("secret.txt")));
    loaded.clear();
    button(*window_, "ToolButton3")->click();
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_FALSE(shownText().contains(QStringLiteral("SECRET")));
}

}  // namespace
