#pragma once

class QMenuBar;
class QWidget;

namespace shell {

// Gives the keyboard to the window's menu bar, on its first menu, as the Alt key alone does: for
// a window in which no other control can take the focus, so that a screen reader has something
// to say and the arrow keys something to move.
void enterMenuBar(QWidget* window);

// F10 in the bar's window puts the keyboard in the menu bar, as Alt alone does (Qt 6.4 binds
// only Alt): the first menu is highlighted, Escape leaves it.
void openByF10(QMenuBar* bar);

}  // namespace shell
