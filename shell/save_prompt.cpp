#include "shell/save_prompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace shell {

SavePromptButtons addSavePromptButtons(QMessageBox& box) {
    // Buttons of one role keep the order they were added in; with their own roles the
    // platform's layout would put OK first.
    const auto add = [&box](QMessageBox::StandardButton which) {
        QPushButton* button = box.addButton(which);
        box.removeButton(button);
        box.addButton(button, QMessageBox::ActionRole);
        return button;
    };
    SavePromptButtons buttons;
    buttons.no = add(QMessageBox::No);
    QPushButton* ok = add(QMessageBox::Ok);
    buttons.ok = ok;
    buttons.cancel = add(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(buttons.cancel);
    return buttons;
}

}  // namespace shell
