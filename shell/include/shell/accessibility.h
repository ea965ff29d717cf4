#pragma once

class QWidget;

namespace shell {

// Accessible interfaces of our own, installed once the QApplication exists:
// - a check box or radio button toggled through its accessibility action is clicked, so that
//   its handler runs exactly as for the mouse or the keyboard;
// - the application lists its open pop-up menus among its windows, so that a screen reader
//   finds them in the tree while they are shown.
void installAccessibility();

// Names what Qt builds inside a window without a name: each drop-down menu after its title, and
// each tool bar's button for the buttons that do not fit, after its bar.
void nameInnerControls(QWidget* window);

}  // namespace shell
