#pragma once

#include <QString>

#include "app/browser/print_dialogs.h"

namespace app::test_support {

// Print dialogs that print, and preview, into PDF files; the page setup is cancelled.
class PdfPrintDialogs final : public PrintDialogs {
public:
    PdfPrintDialogs(QString printed, QString previewed)
        : printed_(std::move(printed)), previewed_(std::move(previewed)) {}
    bool print(QWidget* parent, QPrinter& printer) override;
    bool pageSetup(QWidget* parent, QPrinter& printer) override;
    void preview(QWidget* parent, QPrinter& printer,
                 const std::function<void(QPrinter*)>& paint) override;

private:
    QString printed_;
    QString previewed_;
};

}  // namespace app::test_support
