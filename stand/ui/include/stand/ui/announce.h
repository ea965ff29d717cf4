#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace stand::ui {

// Tells a screen reader `text` after what it says of the control just used (`widget`, whose
// window speaks it), also when the text is the same as last time. Qt 6.4 has no announcement
// call, and Orca 43 cannot speak a description change that Qt's bridge sends: the text is the
// name of a notification (the window's child "Announcer") that is shown anew, which Orca speaks.
void announce(QWidget* widget, const QString& text);

// «регистр данных 5»: a register's new value, in decimal as its value label shows it.
void announceRegister(QWidget* widget, const QString& registerName, int value);

// Shows `text` on `label`, as its accessible name too, and announces it.
void showAndAnnounce(QLabel* label, const QString& text);

}  // namespace stand::ui
