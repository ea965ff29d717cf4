#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

// One contact of a connector picture: a disabled one-line box showing the pin number, red while
// its line is on. It tells a screen reader its pin, its signal and whether it is on.
class PinBox final : public QLineEdit {
    Q_OBJECT
public:
    static inline const QColor kOnColour{255, 0, 0};

    PinBox(int pin, const QString& signal, QWidget* parent = nullptr);

    int pin() const { return pin_; }
    bool isOn() const { return on_; }
    // Red when on, the window colour when off.
    void setOn(bool on);

private:
    void describe();

    int pin_;
    QString signal_;
    bool on_ = false;
    QColor offColour_;
};
