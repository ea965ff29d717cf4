#pragma once

#include <QString>

class QWidget;

namespace stand::ui {

// Tells a screen reader `text` about `widget` (the control just used), after what it says of the
// control's new state: the text becomes the control's accessible description, and the change is
// sent even when the text is the same as last time. Orca speaks a description change of the
// focused control; Qt 6.4 has no announcement call. The description goes once the control loses
// the focus, so that a later visit does not hear an old value.
void announce(QWidget* widget, const QString& text);

// «регистр данных 5»: a register's new value, in decimal as its value label shows it.
void announceRegister(QWidget* widget, const QString& registerName, int value);

}  // namespace stand::ui
