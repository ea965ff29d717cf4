/*
 * Declares a dialog class that can be created without a parent.
 */
#pragma once

#include <QDialog>


class TForm7 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
};
