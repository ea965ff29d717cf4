#pragma once

class QWidget;

namespace shell {

// Gives the keyboard to the window's menu bar, on its first menu, as the Alt key alone does: for
// a window in which no other control can take the focus, so that a screen reader has something
// to say and the arrow keys something to move.
void enterMenuBar(QWidget* window);

}  // namespace shell
