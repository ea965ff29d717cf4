#pragma once

class QWidget;

namespace quiz::ui {

// Bold 13-pixel Tahoma, black on light grey: the look of the test window and its dialog.
void applyWindowStyle(QWidget& window);

// Navy text, for the result and its heading.
void makeNavy(QWidget& widget);

// Underlined text in the widget's own font.
void underline(QWidget& widget);

}  // namespace quiz::ui
