#include "admin/ui/form4.h"

TForm4::TForm4(course::Table&, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Редактирование тем учебника"));
}
