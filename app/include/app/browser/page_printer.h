#pragma once

#include <QObject>
#include <QPrinter>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

#include "app/browser/print_dialogs.h"

class BrowserView;
class PageCopy;

// Printing of the shown page: the page setup that later prints and previews use, the print
// dialog and the print preview. The engine prints one job at a time, so jobs wait in a queue.
// A job to a PDF file is written with the page's vector text; a job to a printer (and the
// preview) draws the engine's PDF pages at 300 dpi onto the whole sheet, so that the margins
// of the page setup hold. The engine prints the page copy of the address it is given: the one
// the user's commands act on.
class PagePrinter final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRasterResolution = 300;
    static constexpr double kDefaultMarginMillimetres = 15.0;

    using Address = std::function<QUrl()>;

    PagePrinter(BrowserView* view, PageCopy* copy, Address address, QObject* parent = nullptr);
    ~PagePrinter() override;

    void setDialogs(std::unique_ptr<PrintDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    // The print dialog, then the page printed as chosen there.
    void Print(QWidget* parent);
    // The page setup dialog; its settings stay for the following prints and previews.
    void PageSetup(QWidget* parent);
    // A preview of the page's printed pages.
    void PrintPreview(QWidget* parent);

    const QPrinter& settings() const { return setupPrinter(); }
    bool busy() const { return running_ != nullptr || !queue_.empty(); }

Q_SIGNALS:
    void jobFinished(bool ok);

private:
    struct Job {
        QPrinter* printer = nullptr;
        std::unique_ptr<QPrinter> owned;
        std::function<void(bool)> done;
    };

    // The settings of the page setup, made on first use: a printer loads the system's print
    // support, which the start of the program does not need.
    QPrinter& setupPrinter() const;
    std::unique_ptr<QPrinter> jobPrinter() const;
    void enqueue(std::unique_ptr<Job> job);
    void startNext();
    void printRunning();
    void finishRunning(bool ok);
    // Draws the pages of `pdf` onto the running job's printer.
    bool drawPages(const QByteArray& pdf);
    // Prints into `printer` and returns when it is done (used inside the preview).
    void printAndWait(QPrinter* printer);

    BrowserView* view_;
    PageCopy* copy_;
    Address address_;
    std::unique_ptr<PrintDialogs> dialogs_;
    mutable std::unique_ptr<QPrinter> settings_;
    std::deque<std::unique_ptr<Job>> queue_;
    std::unique_ptr<Job> running_;
};
