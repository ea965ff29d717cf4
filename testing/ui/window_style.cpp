#include "testing/ui/window_style.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace testing_ui {

void ApplyWindowStyle(QWidget& window) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    window.setFont(font);

    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

void MakeNavy(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    widget.setPalette(palette);
}

void Underline(QWidget& widget) {
    // Starts from the current font, so size and weight are kept.
    QFont font = widget.font();
    font.setUnderline(true);
    widget.setFont(font);
}

}  // namespace testing_ui
