#pragma once

class QMenu;

namespace shell {

// What Qt 6.4 does not tell a screen reader, told by the program.

// While an assistive technology listens, the menu highlights its first item as it opens, as a
// press of Down would: the reader speaks the open menu's first item instead of nothing.
void highlightFirstItemOnOpen(QMenu* menu);

}  // namespace shell
