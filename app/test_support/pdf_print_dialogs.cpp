#include "app/test_support/pdf_print_dialogs.h"

#include <QPrinter>

namespace app::test_support {

bool PdfPrintDialogs::print(QWidget*, QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed_);
    return true;
}

bool PdfPrintDialogs::pageSetup(QWidget*, QPrinter&) { return false; }

void PdfPrintDialogs::preview(QWidget*, QPrinter& printer,
                              const std::function<void(QPrinter*)>& paint) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(previewed_);
    paint(&printer);
}

}  // namespace app::test_support
