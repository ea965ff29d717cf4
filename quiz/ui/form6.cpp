#include "quiz/ui/form6.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "quiz/ui/window_style.h"

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Настройки"));
    quiz::ui::applyWindowStyle(*this);
    setFixedSize(249, 88);
}

void TForm6::setVisible(bool visible) {
    if (visible) contents_.ensure();
    QDialog::setVisible(visible);
}

void TForm6::createContents() {
    Label1 = new QLabel(QStringLiteral("Время  тестирования:"), this);
    Edit1 = new QLineEdit(QStringLiteral("  30"), this);
    Label2 = new QLabel(QStringLiteral("мин."), this);
    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    Label1->setGeometry(10, 15, 150, 18);
    Edit1->setGeometry(160, 12, 44, 24);
    Label2->setGeometry(210, 15, 34, 18);
    BitBtn1->setGeometry(36, 52, 82, 27);
    BitBtn2->setGeometry(130, 52, 82, 27);
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName(QStringLiteral("Время тестирования, мин."));
    BitBtn1->setDefault(true);
    BitBtn2->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm6::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm6::BitBtn2Click);
}

QString TForm6::durationText() const {
    contents_.ensure();
    return Edit1->text();
}

void TForm6::BitBtn1Click() { accept(); }

void TForm6::BitBtn2Click() { reject(); }
