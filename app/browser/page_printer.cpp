#include "app/browser/page_printer.h"

#include <QEventLoop>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryFile>
#include <QWebEnginePage>

#include "app/browser/browser_view.h"
#include "app/browser/page_copy.h"

namespace {

bool writesPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

}  // namespace

PagePrinter::PagePrinter(BrowserView* view, PageCopy* copy, Address address, QObject* parent)
    : QObject(parent),
      view_(view),
      copy_(copy),
      address_(std::move(address)),
      dialogs_(makeSystemPrintDialogs()) {}

PagePrinter::~PagePrinter() = default;

// Made on first use and kept, so choices from the print and page setup dialogs carry over to later
// jobs.
QPrinter& PagePrinter::setupPrinter() const {
    if (!settings_) {
        settings_ = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
        settings_->setResolution(kRasterResolution);
        settings_->setPageMargins(QMarginsF(kDefaultMarginMillimetres, kDefaultMarginMillimetres,
                                            kDefaultMarginMillimetres, kDefaultMarginMillimetres),
                                  QPageLayout::Millimeter);
    }
    return *settings_;
}

// Copies the settings into a printer for one job, so that changes made in a dialog while the job
// waits do not reach it.
std::unique_ptr<QPrinter> PagePrinter::jobPrinter() const {
    const QPrinter& settings = setupPrinter();
    auto printer = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    printer->setResolution(kRasterResolution);
    if (settings.outputFormat() == QPrinter::NativeFormat)
        printer->setPrinterName(settings.printerName());
    printer->setOutputFormat(settings.outputFormat());
    printer->setOutputFileName(settings.outputFileName());
    printer->setPageLayout(settings.pageLayout());
    printer->setCopyCount(settings.copyCount());
    printer->setCollateCopies(settings.collateCopies());
    printer->setColorMode(settings.colorMode());
    printer->setDuplex(settings.duplex());
    printer->setPageOrder(settings.pageOrder());
    printer->setPrintRange(settings.printRange());
    printer->setPageRanges(settings.pageRanges());
    printer->setDocName(view_->title());
    return printer;
}

void PagePrinter::Print(QWidget* parent) {
    if (!dialogs_->print(parent, setupPrinter())) return;
    auto job = std::make_unique<Job>();
    job->owned = jobPrinter();
    job->printer = job->owned.get();
    enqueue(std::move(job));
}

void PagePrinter::PageSetup(QWidget* parent) { dialogs_->pageSetup(parent, setupPrinter()); }

void PagePrinter::PrintPreview(QWidget* parent) {
    const std::unique_ptr<QPrinter> printer = jobPrinter();
    dialogs_->preview(parent, *printer, [this](QPrinter* target) { printAndWait(target); });
}

// The preview needs its pages painted by the time its callback returns, so this turns the
// asynchronous job into a blocking call. done refers to locals here, so it must run before this
// function ends.
void PagePrinter::printAndWait(QPrinter* printer) {
    QEventLoop loop;
    bool finished = false;
    auto job = std::make_unique<Job>();
    job->printer = printer;
    job->done = [&](bool) {
        finished = true;
        loop.quit();
    };
    enqueue(std::move(job));
    // If done has already run inside enqueue, its quit came before exec and would be lost, leaving
    // the loop to wait for ever.
    if (!finished) loop.exec();
}

void PagePrinter::enqueue(std::unique_ptr<Job> job) {
    queue_.push_back(std::move(job));
    startNext();
}

void PagePrinter::startNext() {
    if (running_ || queue_.empty()) return;
    running_ = std::move(queue_.front());
    queue_.pop_front();
    const QPointer<PagePrinter> self(this);
    copy_->whenLoaded(address_(), [self](bool ok) {
        if (!self) return;
        if (ok) {
            self->printRunning();
        } else {
            self->finishRunning(false);
        }
    });
}

void PagePrinter::printRunning() {
    QWebEnginePage* page = copy_->page();
    QPrinter& printer = *running_->printer;
    // The direct way passes no page ranges, so a job with a chosen range takes the one through
    // memory.
    if (writesPdfFile(printer) && printer.printRange() != QPrinter::PageRange) {
        // Without the single shot this handler would stay on the shared page and fire again for
        // later jobs.
        connect(
            page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool ok) { finishRunning(ok); }, Qt::SingleShotConnection);
        page->printToPdf(printer.outputFileName(), printer.pageLayout());
        return;
    }
    const QPointer<PagePrinter> self(this);
    page->printToPdf(
        [self](const QByteArray& pdf) {
            // drawPages runs first, while running_ still holds the printer; finishRunning then
            // lets the job go.
            if (self) self->finishRunning(self->drawPages(pdf));
        },
        printer.pageLayout(), printer.pageRanges());
}

bool PagePrinter::drawPages(const QByteArray& pdf) {
    if (!running_ || pdf.isEmpty()) return false;
    QTemporaryFile file;
    // QPdfDocument opens the file by name below, so the bytes must have left the write buffer.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None) return false;
    QPrinter& printer = *running_->printer;
    // The engine's pages already carry the margins: they go onto the whole sheet.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) return false;
        const QRect sheet = printer.paperRect(QPrinter::DevicePixel).toRect();
        const QSizeF points = document.pagePointSize(page);
        // A PDF point is 1/72 inch: at 300 dots per inch an A4 page of 595 by 842 points renders
        // at 2479 by 3508 pixels.
        const double dotsPerPoint = printer.resolution() / 72.0;
        const QSize pixels = (points * dotsPerPoint).toSize();
        const QImage image = document.render(page, pixels);
        if (image.isNull()) return false;
        painter.drawImage(QRect(sheet.topLeft(), sheet.size()), image);
    }
    return painter.end();
}

void PagePrinter::finishRunning(bool ok) {
    if (!running_) return;
    // Moving the job out empties running_, so a job queued from done can start at once, and keeps
    // an owned printer alive until this function ends.
    const std::unique_ptr<Job> job = std::move(running_);
    if (job->done) job->done(ok);
    Q_EMIT jobFinished(ok);
    startNext();
}
