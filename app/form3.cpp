#include "app/form3.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Поиск по дереву"));
}
