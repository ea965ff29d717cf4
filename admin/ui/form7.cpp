#include "admin/ui/form7.h"

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Редактор вопросов"));
}
