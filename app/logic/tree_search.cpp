/*
 * Searches titles for a text, either listing the indexes of all matches with folded letter case or
 * stopping at the first match with case kept.
 */
#include "app/logic/tree_search.h"

namespace logic {

std::vector<int> FindTitles(const std::vector<std::string>& titles, std::string_view text,
                            const LowerCase& lower) {
    std::vector<int> found;
    // Without this an empty text would match every title, because find locates an empty string at
    // position 0.
    if (text.empty()) return found;
    // The text is folded once, outside the loop, with the same function as the titles so that both
    // sides compare alike.
    const std::string needle = lower(text);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (lower(titles[i]).find(needle) != std::string::npos)
            found.push_back(static_cast<int>(i));
    return found;
}

std::optional<int> FirstTitleContaining(const std::vector<std::string>& titles,
                                        std::string_view line) {
    if (line.empty()) return std::nullopt;
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i].find(line) != std::string::npos) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace logic
