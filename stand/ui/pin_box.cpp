/*
 * Shows one pin as a disabled, centred line edit whose background colour carries its state. The
 * constructor remembers the off colour and prepares the text colour before calling setOn, which
 * changes the palette only when the colour differs but refreshes the accessible name through
 * describe on every call.
 */
#include "stand/ui/pin_box.h"

#include <QApplication>
#include <QPalette>

PinBox::PinBox(int pin, const QString& signal, QWidget* parent)
    : QLineEdit(QString::number(pin), parent),
      pin_(pin),
      signal_(signal),
      offColour_(QApplication::palette().color(QPalette::Active, QPalette::Base)) {
    // A disabled box is painted from the Disabled palette group, so the text colour below goes
    // there.
    setEnabled(false);
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    // The number stays readable on red and on the window colour alike.
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Text,
                     QApplication::palette().color(QPalette::Active, QPalette::Text));
    setPalette(colours);
    setOn(false);
}

void PinBox::setOn(bool on) {
    on_ = on;
    const QColor colour = on ? kOnColour : offColour_;
    QPalette colours = palette();
    // Disabled is the group on screen, so it alone decides whether a palette change is due.
    if (colours.color(QPalette::Disabled, QPalette::Base) != colour) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setColor(group, QPalette::Base, colour);
        }
        setPalette(colours);
    }
    // Outside the colour test, because the first call must set a name even if the colour already
    // matches.
    describe();
}

void PinBox::describe() {
    QString name = QStringLiteral("Контакт %1, %2").arg(pin_).arg(signal_);
    if (signal_ != QLatin1String("GND")) {
        name += on_ ? QStringLiteral(", включён") : QStringLiteral(", выключен");
    }
    if (accessibleName() != name) setAccessibleName(name);
}
