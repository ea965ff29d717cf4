#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logic {

// The command that opens `url` in a new window of the program a desktop entry (the text of a
// .desktop file) describes: the Exec line of its "new-window" action when it has one, else the
// Exec line of the entry itself, split into program and arguments with the field codes expanded.
// The address replaces %u, %U, %f or %F, or is appended when the line has none of them. Empty
// when the entry has no Exec line.
std::vector<std::string> NewWindowCommand(std::string_view desktopEntry, std::string_view url);

// An Exec value split into its arguments by the quoting rules of desktop entries.
std::vector<std::string> SplitExecLine(std::string_view exec);

}  // namespace logic
