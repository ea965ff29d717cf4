#pragma once

#include <QLabel>
#include <QString>

// The value label of one register row: its design text until the first poll, then the value in
// decimal. A screen reader hears the register and its value, e.g. «Регистр данных, смещение +0:
// 17», and is told when the value changes.
class RegisterValue final : public QLabel {
    Q_OBJECT
public:
    RegisterValue(const QString& designText, const QString& registerName, QWidget* parent);

    void setValue(int value);

private:
    QString registerName_;
};
