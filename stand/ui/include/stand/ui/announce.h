#pragma once

#include <QLabel>
#include <QString>

namespace stand::ui {

// Shows a message on a label and has a screen reader say it at once: the label's name changes
// with it, and the control with the focus, which a screen reader follows, carries the message as
// its description.
void announce(QLabel* label, const QString& text);

}  // namespace stand::ui
