#pragma once

#include <QDialog>

#include "app/logic/transparency.h"
#include "shell/deferred_contents.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

// The transparency dialog of the main window. Slider and check box stay from one opening to
// the next. Window opacity shows only under a compositing window manager; without one the
// settings still hold and take effect once there is one.
class TForm2 final : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` is the window made transparent, and the dialog's parent.
    explicit TForm2(QWidget* mainWindow);

    void TrackBar1Change();
    void CheckBox1Click();
    void BitBtn1Click();

    const logic::WindowTransparency& transparency() const { return transparency_; }
    QSlider* slider() const {
        contents_.ensure();
        return TrackBar1;
    }
    QCheckBox* checkBox() const {
        contents_.ensure();
        return CheckBox1;
    }
    QLineEdit* valueField() const {
        contents_.ensure();
        return Edit1;
    }

    void setVisible(bool visible) override;

private:
    void createContents();
    void apply();

    QWidget* mainWindow_;
    logic::WindowTransparency transparency_;
    QSlider* TrackBar1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};
