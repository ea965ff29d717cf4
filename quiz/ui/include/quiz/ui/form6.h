#pragma once

#include <QDialog>

#include "shell/deferred_contents.h"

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

    void setVisible(bool visible) override;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void createContents();

    shell::DeferredContents contents_{[this] { createContents(); }};
};
