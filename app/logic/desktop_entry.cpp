#include "app/logic/desktop_entry.h"

#include <optional>

namespace logic {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The escapes of a desktop entry's string values: \s \n \t \r \\.
std::string UnescapedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

// The Exec value of group `[group]`, nullopt when the group or its Exec key is missing.
std::optional<std::string> ExecOf(std::string_view entry, std::string_view group) {
    bool inGroup = false;
    while (!entry.empty()) {
        const std::size_t end = entry.find('\n');
        const std::string_view line = Trimmed(entry.substr(0, end));
        entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inGroup = line.size() == group.size() + 2 && line.back() == ']' &&
                      line.substr(1, group.size()) == group;
            continue;
        }
        if (!inGroup) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != "Exec") continue;
        return UnescapedValue(Trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

bool IsAddressCode(char code) { return code == 'u' || code == 'U' || code == 'f' || code == 'F'; }

// Expands the field codes of one argument; sets `usedAddress` when the address went in.
// Codes that stand for data of the entry itself (%i, %c, %k) and the deprecated ones go away.
std::string ExpandedArgument(const std::string& argument, std::string_view url, bool& usedAddress) {
    std::string out;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%' || i + 1 == argument.size()) {
            out += argument[i];
            continue;
        }
        const char code = argument[++i];
        if (code == '%') {
            out += '%';
        } else if (IsAddressCode(code) && !usedAddress) {
            out += url;
            usedAddress = true;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> SplitExecLine(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from `current` so that a quoted empty string still counts as an argument, where a
    // run of blanks adds none.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) arguments.push_back(std::move(current));
            // A moved-from string has no specified value, so it is cleared before the next
            // argument.
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"') {
                quoted = true;
            } else {
                current += c;
            }
        }
    }
    // Also ends an argument whose closing quote is absent.
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

std::vector<std::string> NewWindowCommand(std::string_view desktopEntry, std::string_view url) {
    std::optional<std::string> exec = ExecOf(desktopEntry, "Desktop Action new-window");
    if (!exec) exec = ExecOf(desktopEntry, "Desktop Entry");
    if (!exec) return {};
    std::vector<std::string> command;
    bool usedAddress = false;
    for (const std::string& argument : SplitExecLine(*exec)) {
        const bool isFieldCode = argument.size() == 2 && argument[0] == '%' && argument[1] != '%';
        std::string expanded = ExpandedArgument(argument, url, usedAddress);
        if (isFieldCode && expanded.empty()) continue;
        command.push_back(std::move(expanded));
    }
    if (command.empty()) return {};
    if (!usedAddress) command.emplace_back(url);
    return command;
}

}  // namespace logic
