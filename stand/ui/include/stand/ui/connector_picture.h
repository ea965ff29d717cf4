#pragma once

#include <QFrame>
#include <QString>
#include <map>

#include "stand/ui/pin_box.h"

// A D-sub connector seen from the front: pins 1..upperCount in the upper row from left to right,
// the rest in the lower row shifted by half a box, each with a small label naming its signal.
class ConnectorPicture final : public QFrame {
    Q_OBJECT
public:
    ConnectorPicture(int upperCount, int lowerCount, QWidget* parent = nullptr);

    // Creates the box of a pin, named objectName.
    PinBox* addPin(int pin, const QString& signal, const QString& objectName);
    PinBox* pin(int number) const;
    // A label above an upper-row pin or below a lower-row pin.
    void addLabel(int pin, const QString& text);
    // One label under a run of lower-row pins.
    void addLabelUnder(int firstPin, int lastPin, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool inUpperRow(int pin) const { return pin <= upperCount_; }
    QRect boxRect(int pin) const;

    int upperCount_;
    int lowerCount_;
    std::map<int, PinBox*> pins_;
};
