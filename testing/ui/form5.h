/*
 * Declares a dialog window that can be built without a parent.
 */
#pragma once

#include <QDialog>

class TForm5 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};
