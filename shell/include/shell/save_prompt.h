#pragma once

class QAbstractButton;
class QMessageBox;

namespace shell {

struct SavePromptButtons {
    QAbstractButton* no = nullptr;
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
};

// Puts No, OK and Cancel on the box, standing in that order on every platform; OK is the
// default and Escape cancels.
SavePromptButtons addSavePromptButtons(QMessageBox& box);

}  // namespace shell
