/*
 * Shows the standard Qt print, page setup and preview dialogs as blocking calls. Each works on the
 * caller's printer, so the user's choices end up in that object, and the first two return whether
 * the user accepted.
 */
#include "app/browser/print_dialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class SystemPrintDialogs final : public PrintDialogs {
public:
    bool print(QWidget* parent, QPrinter& printer) override {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Печать"));
        return dialog.exec() == QDialog::Accepted;
    }

    bool pageSetup(QWidget* parent, QPrinter& printer) override {
        QPageSetupDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Параметры страницы"));
        return dialog.exec() == QDialog::Accepted;
    }

    void preview(QWidget* parent, QPrinter& printer,
                 const std::function<void(QPrinter*)>& paint) override {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
        // The signal comes again whenever the preview needs its pages redrawn, for instance after
        // a change of orientation, so paint must bear repeated calls.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    }
};

}  // namespace

std::unique_ptr<PrintDialogs> makeSystemPrintDialogs() {
    return std::make_unique<SystemPrintDialogs>();
}
