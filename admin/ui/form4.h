/*
 * Declares a dialog constructed over a course table passed by reference.
 */
#pragma once

#include <QDialog>

#include "course/table.h"

class TForm4 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(course::Table& table, QWidget* parent = nullptr);
};
