#include "course/navigation.h"

#include <algorithm>
#include <climits>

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
        const std::string title = table.AsString(key);
        if (title.empty()) return;
        const long place = table.AsInteger(key + kPlaceSuffix);
        if (place == 0) {
            tree.AddTopLevel(title);
        } else {
            // A place beyond int is as invalid as any other index that names no node.
            tree.AddChild(static_cast<int>(std::clamp<long>(place, INT_MIN, INT_MAX)), title);
        }
        table.Next();
        if (table.Eof()) return;
    }
}

bool IsWebAddress(const std::string& address) { return address.starts_with("http"); }

std::string JoinProgramPath(const std::string& programDir, const std::string& address) {
    std::string joined = programDir + address;
    std::replace(joined.begin() + static_cast<std::ptrdiff_t>(programDir.size()), joined.end(),
                 '\\', '/');
    return joined;
}

void OpenSelectedPage(PageState& state, const Table& table, PageSink& sink) {
    if (state.selectedIndex == state.shownIndex) return;
    state.shownIndex = state.selectedIndex;
    if (state.currentSection == kStand) {
        if (state.selectedIndex == 0) sink.ShowStandPanel(StandPanel::Parallel);
        if (state.selectedIndex == 1) sink.ShowStandPanel(StandPanel::Serial);
    }
    const std::optional<std::string> address =
        table.Lookup(kIndexField, state.selectedIndex, state.currentSection + kAddressSuffix);
    if (!address) {
        throw TableError("Не удалось получить адрес страницы как текст: в таблице «" +
                         table.Path() +
                         "» нет записи с abs_ind = " + std::to_string(state.selectedIndex));
    }
    if (IsWebAddress(*address)) {
        state.currentUrl = *address;
    } else if (!address->empty()) {
        state.currentUrl = JoinProgramPath(state.programDir, *address);
    }
    if (!state.currentUrl.empty()) sink.OpenAddress(state.currentUrl);
}

void ChangeSelection(PageState& state, int absoluteIndex, const Table& table, PageSink& sink) {
    state.selectedIndex = absoluteIndex;
    OpenSelectedPage(state, table, sink);
}

}  // namespace course
