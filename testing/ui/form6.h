#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Настройки": the test duration in minutes. The edit box keeps what was typed between showings.
class TForm6 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    // The text of the edit box, for the caller to take when the dialog was confirmed.
    QString durationText() const;

    void BitBtn1Click();  // "Ok"
    void BitBtn2Click();  // "Отмена"

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
