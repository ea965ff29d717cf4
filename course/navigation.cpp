#include "course/navigation.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

namespace course {
namespace {

const std::string kPlaceSuffix = "_Lev";
const std::string kAddressSuffix = "_Path";
const std::string kIndexField = "abs_ind";

}  // namespace

void FillContentsTree(Table& table, const std::string& key, ContentsTree& tree) {
    tree.Clear();
    table.First();
    for (;;) {
        std::string title = table.AsString(key);
        if (title.empty()) return;
        const long place = table.AsInteger(key + kPlaceSuffix);
        if (place == 0) {
            tree.AddTopLevel(std::move(title));
        } else {
            // A place beyond int is as invalid as any other index that names no node.
            tree.AddChild(static_cast<int>(std::clamp<long>(place, INT_MIN, INT_MAX)),
                          std::move(title));
        }
        table.Next();
        if (table.Eof()) return;
    }
}

bool IsWebAddress(const std::string& address) { return address.starts_with("http"); }

bool IsAbsoluteWebAddress(const std::string& address) {
    std::string_view rest(address);
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return false;
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // A bracketed IPv6 host has colons of its own, so it is handled before the port is cut off.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close != std::string_view::npos && close > 1;
    }
    const std::string_view host = authority.substr(0, authority.find(':'));
    return !host.empty();
}

// Counts depth part by part: a/../b goes 1, 0, 1 and passes, while a/../../b reaches -1 and fails.
// The check at each step also refuses ../a, whose final depth would be 0.
bool StaysInsideFolder(const std::string& address) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= address.size()) {
        std::size_t end = address.find_first_of("/\\", start);
        if (end == std::string::npos) end = address.size();
        const std::string_view part(address.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string ResolvePageAddress(const std::string& programDir, const std::string& address,
                               const std::string& record) {
    if (IsWebAddress(address)) {
        if (IsAbsoluteWebAddress(address)) return address;
        throw TableError("Адрес страницы «" + address + "» " + record +
                         " начинается с «http», но не является веб-адресом вида http://узел/… "
                         "или https://узел/…");
    }
    if (!StaysInsideFolder(address)) {
        throw TableError("Адрес страницы «" + address + "» " + record +
                         " ведёт за пределы папки программы");
    }
    return JoinProgramPath(programDir, address);
}

// Adds no separator between the two parts. Only the address has its backslashes changed, since a
// Linux folder name may contain one.
std::string JoinProgramPath(const std::string& programDir, const std::string& address) {
    std::string joined = programDir + address;
    std::replace(joined.begin() + static_cast<std::ptrdiff_t>(programDir.size()), joined.end(),
                 '\\', '/');
    return joined;
}

void OpenSelectedPage(PageState& state, const Table& table, PageSink& sink) {
    // The index shown last may be a page of another section: a stand node's panel is shown
    // whatever it was.
    if (state.currentSection == kStand) sink.ShowStandNode(state.selectedIndex);
    if (state.selectedIndex == state.shownIndex) return;
    state.shownIndex = state.selectedIndex;
    const std::optional<std::string> address =
        table.Lookup(kIndexField, state.selectedIndex, state.currentSection + kAddressSuffix);
    if (!address) {
        throw TableError("Не удалось получить адрес страницы как текст: в таблице «" +
                         table.Path() +
                         "» нет записи с abs_ind = " + std::to_string(state.selectedIndex));
    }
    if (!address->empty()) {
        state.currentUrl =
            ResolvePageAddress(state.programDir, *address,
                               "в записи с abs_ind = " + std::to_string(state.selectedIndex) +
                                   " таблицы «" + table.Path() + "»");
    }
    if (!state.currentUrl.empty()) sink.OpenAddress(state.currentUrl);
}

void ChangeSelection(PageState& state, int absoluteIndex, const Table& table, PageSink& sink) {
    state.selectedIndex = absoluteIndex;
    OpenSelectedPage(state, table, sink);
}

}  // namespace course
