#pragma once

#include <QPointer>
#include <QWidget>

namespace shell {

// Held while a file dialog is open: when it goes, the window that opened the dialog is made
// active again and the control that had the focus gets it back, at once and again shortly after
// while no window of the program is active. Qt 6.4 leaves no window active when Return in a
// file dialog's name field closes it under a screen reader, and every later key would go
// nowhere.
class FocusReturn {
public:
    explicit FocusReturn(QWidget* parent);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

}  // namespace shell
