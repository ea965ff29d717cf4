// Saving, printing and the print preview of the shown page.
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QRegularExpression>

#include "app/browser/page_printer.h"
#include "app/browser/print_dialogs.h"
#include "app/test_support/main_window_fixture.h"

namespace {

using app::test_support::MainWindowFixture;
using app::test_support::waitUntil;

// Print dialogs that answer in advance and record what they were shown.
class ScriptedPrintDialogs final : public PrintDialogs {
public:
    // The test keeps this struct and the dialogs hold a reference to it, so answers can be changed
    // between actions even though the browser owns the dialogs.
    struct Script {
        QString pdfFile;         // the print dialog prints to this file; empty: cancelled
        int onlyPage = 0;        // the print dialog chooses this one page; 0: all pages
        bool landscape = false;  // the page setup dialog turns the page
        QString previewFile;     // the preview's printer writes this file
        int previews = 0;
        QPageLayout::Orientation previewOrientation = QPageLayout::Portrait;
    };

    explicit ScriptedPrintDialogs(Script& script) : script_(script) {}

    // Returning false stands for a cancelled dialog. Otherwise the choices are written into the
    // printer, which is how the caller learns of them.
    bool print(QWidget*, QPrinter& printer) override {
        if (script_.pdfFile.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(script_.pdfFile);
        if (script_.onlyPage > 0) {
            // The page numbers count only together with the PageRange mode; with onlyPage at 2,
            // both ends of the range are 2.
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(script_.onlyPage, script_.onlyPage);
        }
        return true;
    }
    bool pageSetup(QWidget*, QPrinter& printer) override {
        // Without the landscape flag the printer keeps the orientation it came with, and the
        // dialog still counts as accepted.
        if (script_.landscape) printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }
    void preview(QWidget*, QPrinter& printer,
                 const std::function<void(QPrinter*)>& paint) override {
        ++script_.previews;
        // Recorded before painting, so it is the orientation the caller handed over.
        script_.previewOrientation = printer.pageLayout().orientation();
        // Format and file name must be set before paint() starts drawing, since a printer's output
        // can't be redirected in the middle of a job.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(script_.previewFile);
        paint(&printer);
    }

private:
    Script& script_;
};

// A missing file reads as empty, so the checks on its contents fail in the ordinary way.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The first page's width and height from a PDF's MediaBox.
QSizeF firstMediaBox(const QByteArray& pdf) {
    // A box such as [0 0 595 842] gives 595 by 842 points: the far corner minus the near one.
    // Without a match the size is invalid, and isEmpty() is true for it.
    const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\])"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch()) return {};
    return {match.captured(3).toDouble() - match.captured(1).toDouble(),
            match.captured(4).toDouble() - match.captured(2).toDouble()};
}

// The text of a PDF's first page.
QString firstPageText(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) return {};
    return document.getAllText(0).text();
}

class PageOutputTest : public MainWindowFixture {
protected:
    std::unique_ptr<TForm1> openLptPage() {
        auto window = makeWindow();
        // Replaced before any action is triggered, so no real print dialog can open and block the
        // test.
        window->browser()->setPrintDialogs(std::make_unique<ScriptedPrintDialogs>(script_));
        select(*window, 1);
        // The address is checked first because the start page may already be complete, and
        // waitForPage() would then return at once for the wrong page.
        EXPECT_TRUE(waitUntil(
            [&] { return window->browser()->view()->url() == pageUrl("Info/pages/lpt.html"); }));
        EXPECT_TRUE(waitForPage(window->browser()));
        return window;
    }

    QString outputPath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    ScriptedPrintDialogs::Script script_;
};

TEST_F(PageOutputTest, SaveAsWritesThePageWithAFolderOfItsPicturesThatOpensAgainWhole) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    QSignalSpy saved(browser, &Browser::saveFinished);
    dialogs_->files = {outputPath("saved")};
    dropDownItem(*window, QStringLiteral("Сохранить как..."))->trigger();
    // wait() reports only a signal that arrives while it waits. If the save had already finished
    // inside trigger(), it would time out, and the recorded count decides instead.
    ASSERT_TRUE(saved.wait(20000) || saved.size() == 1);
    // The dialog answered "saved" without an extension; the page is written as "saved.html" and
    // its pictures go to "saved_files".
    EXPECT_EQ(saved.at(0).at(0).toString(), outputPath("saved.html"));
    EXPECT_TRUE(saved.at(0).at(1).toBool());
    EXPECT_EQ(dialogs_->shown.at(0).kind, "saveFile");

    EXPECT_TRUE(readAll(outputPath("saved.html")).contains("Параллельный порт"));
    const QDir pictures(outputPath("saved_files"));
    ASSERT_TRUE(pictures.exists());
    EXPECT_FALSE(pictures.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());

    // The copy, opened with "Открыть...", shows its picture away from the course folder.
    dialogs_->files = {outputPath("saved.html")};
    QSignalSpy loaded(browser, &Browser::loadCompleted);
    dropDownItem(*window, QStringLiteral("Открыть..."))->trigger();
    ASSERT_TRUE(loaded.wait(20000));
    // The width of 40 is that of the picture written by the fixture, so the image was really
    // decoded and isn't a broken placeholder. It is polled because the picture may follow the
    // page.
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(browser, QStringLiteral("document.images[0].naturalWidth")).toInt() == 40;
    }));
}

// No answers are scripted here: the list of files is left alone and pdfFile is empty, which makes
// print() return false.
TEST_F(PageOutputTest, CancelledSaveAndPrintWriteNothing) {
    auto window = openLptPage();
    dropDownItem(*window, QStringLiteral("Сохранить как..."))->trigger();
    dropDownItem(*window, QStringLiteral("Печать..."))->trigger();
    // Gives a job started by mistake time to show itself before the folder is checked.
    QTest::qWait(500);
    EXPECT_FALSE(window->browser()->printer()->busy());
    // Only the top folder is listed, so the course's own pages under Info don't count.
    EXPECT_TRUE(QDir(dir_.path())
                    .entryList({QStringLiteral("*.html"), QStringLiteral("*.pdf")}, QDir::Files)
                    .isEmpty());
}

TEST_F(PageOutputTest, PrintingToAPdfFileWritesThePagesTextAndQueuedPrintsAllFinish) {
    auto window = openLptPage();
    QSignalSpy finished(window->browser()->printer(), &PagePrinter::jobFinished);
    QAction* print = dropDownItem(*window, QStringLiteral("Печать..."));
    script_.pdfFile = outputPath("first.pdf");
    // The dialog answers within trigger(), so the name can be changed right afterwards; the first
    // job must go on with the name it was given.
    print->trigger();
    // A second print while the first runs waits for it instead of being dropped.
    script_.pdfFile = outputPath("second.pdf");
    print->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    for (const char* name : {"first.pdf", "second.pdf"}) {
        const QByteArray pdf = readAll(outputPath(name));
        EXPECT_TRUE(pdf.startsWith("%PDF")) << name;
        // Vector output carries fonts; a rasterised page would carry only images.
        EXPECT_TRUE(pdf.contains("/FontFile")) << name;
    }
    // Print dialogs are recorded elsewhere, so an empty list means that no message or file dialog
    // appeared.
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(PageOutputTest, APrintAfterAnotherPageOrAChangedPageShowsPrintsWhatIsShownNow) {
    auto window = openLptPage();
    Browser* browser = window->browser();
    QSignalSpy finished(browser->printer(), &PagePrinter::jobFinished);
    QAction* print = dropDownItem(*window, QStringLiteral("Печать..."));
    script_.pdfFile = outputPath("lpt.pdf");
    print->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    EXPECT_TRUE(firstPageText(outputPath("lpt.pdf")).contains(QStringLiteral("Параллельный")));

    select(*window, 3);
    ASSERT_TRUE(
        waitUntil([&] { return browser->view()->url() == pageUrl("Info/pages/com.html"); }));
    ASSERT_TRUE(waitForPage(browser));
    script_.pdfFile = outputPath("com.pdf");
    print->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_EQ(firstPageText(outputPath("com.pdf")).trimmed(), QStringLiteral("COM"));

    // The page file changed and shown again ("Обновить").
    app::test_support::writeFile(
        programDir_ + "Info/pages/com.html",
        "<html><head><meta charset='utf-8'></head><body>RS-232</body></html>");
    QSignalSpy loaded(browser, &Browser::loadCompleted);
    browser->Refresh();
    ASSERT_TRUE(loaded.wait(20000));
    script_.pdfFile = outputPath("changed.pdf");
    print->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 3; }, 30000));
    EXPECT_EQ(firstPageText(outputPath("changed.pdf")).trimmed(), QStringLiteral("RS-232"));
}

TEST_F(PageOutputTest, APrinterJobGetsThePagesDrawnWholeOnTheSheet) {
    // A page range goes the way of a printer: the engine's pages drawn as pictures.
    app::test_support::writeFile(programDir_ + "Info/pages/lpt.html",
                                 QByteArray("<html><body>") +
                                     QByteArray("<p>Регистр данных</p>").repeated(400) +
                                     "</body></html>");
    auto window = openLptPage();
    QSignalSpy finished(window->browser()->printer(), &PagePrinter::jobFinished);
    script_.pdfFile = outputPath("range.pdf");
    script_.onlyPage = 2;
    dropDownItem(*window, QStringLiteral("Печать..."))->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    const QByteArray pdf = readAll(outputPath("range.pdf"));
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
    const QSizeF sheet = firstMediaBox(pdf);
    EXPECT_NEAR(sheet.width(), 595, 1);  // A4, the whole sheet
}

TEST_F(PageOutputTest, PageSetupHoldsForTheNextPrintAndPreview) {
    auto window = openLptPage();
    QSignalSpy finished(window->browser()->printer(), &PagePrinter::jobFinished);
    script_.pdfFile = outputPath("portrait.pdf");
    dropDownItem(*window, QStringLiteral("Печать..."))->trigger();
    // The portrait job must finish before the setup changes, so that its file shows the settings
    // from before.
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));

    script_.landscape = true;
    dropDownItem(*window, QStringLiteral("Настрока печати..."))->trigger();
    // The choice is kept in the page printer's settings, from which the landscape print and the
    // preview below take it without another setup.
    EXPECT_EQ(window->browser()->printer()->settings().pageLayout().orientation(),
              QPageLayout::Landscape);
    script_.pdfFile = outputPath("landscape.pdf");
    dropDownItem(*window, QStringLiteral("Печать..."))->trigger();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 30000));

    const QSizeF portrait = firstMediaBox(readAll(outputPath("portrait.pdf")));
    const QSizeF landscape = firstMediaBox(readAll(outputPath("landscape.pdf")));
    // Stops here if no box was found, since the comparisons below would otherwise fail with
    // misleading sizes.
    ASSERT_FALSE(portrait.isEmpty());
    EXPECT_LT(portrait.width(), portrait.height());
    EXPECT_GT(landscape.width(), landscape.height());

    script_.previewFile = outputPath("preview.pdf");
    dropDownItem(*window, QStringLiteral("Предварительный просмотр"))->trigger();
    EXPECT_EQ(script_.previews, 1);
    EXPECT_EQ(script_.previewOrientation, QPageLayout::Landscape);
}

// No wait follows the trigger: the scripted preview calls paint() directly, and the file is read
// as soon as the action returns.
TEST_F(PageOutputTest, PreviewPaintsThePagesBeforeItReturns) {
    auto window = openLptPage();
    script_.previewFile = outputPath("preview.pdf");
    dropDownItem(*window, QStringLiteral("Предварительный просмотр"))->trigger();
    ASSERT_EQ(script_.previews, 1);
    // The paint call returned only after the engine had drawn the page into the printer.
    const QByteArray pdf = readAll(script_.previewFile);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The size tells a drawn page from an empty sheet, which would also start with "%PDF".
    EXPECT_GT(pdf.size(), 10000);
    EXPECT_FALSE(window->browser()->printer()->busy());
}

}  // namespace
