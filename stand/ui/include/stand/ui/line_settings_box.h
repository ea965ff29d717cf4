#pragma once

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include "stand/uart_frame.h"

// Speed, word length, parity and stop bits of one end of a serial line. The speed is the
// 16550's divisor, 1..65535, with the usual rates to pick from.
class LineSettingsBox final : public QWidget {
    Q_OBJECT
public:
    // `prefix` starts the object names ("" or "Far"), `whose` ends the accessible names
    // ("" or " дальнего конца").
    LineSettingsBox(const QString& prefix, const QString& whose, QWidget* parent);

    stand::LineSettings settings() const;
    void setSettings(const stand::LineSettings& settings);

    QComboBox* SpeedBox;
    QSpinBox* DivisorBox;
    QLabel* BaudLabel;
    QComboBox* DataBitsBox;
    QComboBox* ParityBox;
    QComboBox* StopBitsBox;

Q_SIGNALS:
    void changed();

private:
    void speedChosen(int index);
    void divisorChanged(int divisor);
    // "1,5" with five data bits, "2" with more.
    void nameLongStop();
};
