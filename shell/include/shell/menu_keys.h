#pragma once

class QMenuBar;

namespace shell {

// F10 in the bar's window puts the keyboard in the menu bar, as Alt alone does (Qt 6.4 binds
// only Alt): the first menu is highlighted, Escape leaves it.
void openByF10(QMenuBar* bar);

}  // namespace shell
