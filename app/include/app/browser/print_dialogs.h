#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The dialogs of printing, replaceable so that tests can answer them.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog on `printer`; true when the user chose to print.
    virtual bool print(QWidget* parent, QPrinter& printer) = 0;
    // The page setup dialog on `printer`; true when the user accepted it.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer) = 0;
    // A preview of what `paint` draws into the printer it is given, until the user closes it.
    virtual void preview(QWidget* parent, QPrinter& printer,
                         const std::function<void(QPrinter*)>& paint) = 0;
};

// The system's print, page setup and print preview dialogs.
std::unique_ptr<PrintDialogs> makeSystemPrintDialogs();
