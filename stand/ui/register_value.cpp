/*
 * A label that opens with its design text and later shows decimal values, keeping the visible text
 * and the accessible name in step.
 */
#include "stand/ui/register_value.h"

RegisterValue::RegisterValue(const QString& designText, const QString& registerName,
                             QWidget* parent)
    : QLabel(designText, parent), registerName_(registerName) {
    setAccessibleName(registerName_);
}

void RegisterValue::setValue(int value) {
    const QString text = QString::number(value);
    // Text is compared, not numbers, so a first value of 0 still replaces the design text.
    if (text == this->text()) return;
    setText(text);
    // Renaming sends the change to assistive technology.
    setAccessibleName(registerName_ + QStringLiteral(": ") + text);
}
