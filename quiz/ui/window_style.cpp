#include "quiz/ui/window_style.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace quiz::ui {

void applyWindowStyle(QWidget& window) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    window.setFont(font);

    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    // Disabled text keeps the palette's grey, so that a disabled menu or label looks disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

void makeNavy(QWidget& widget) {
    QPalette palette = widget.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    widget.setPalette(palette);
}

void underline(QWidget& widget) {
    QFont font = widget.font();
    font.setUnderline(true);
    widget.setFont(font);
}

}  // namespace quiz::ui
