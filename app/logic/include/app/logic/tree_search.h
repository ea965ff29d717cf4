#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logic {

// Lower-cases a UTF-8 text for the search.
using LowerCase = std::function<std::string(std::string_view)>;

// Indices of the titles that hold `text`, both lower-cased by `lower`, in the titles' order.
// An empty text finds nothing.
std::vector<int> FindTitles(const std::vector<std::string>& titles, std::string_view text,
                            const LowerCase& lower);

// Index of the first title that holds `line` with its letter case as it is; nullopt when no
// title does or the line is empty.
std::optional<int> FirstTitleContaining(const std::vector<std::string>& titles,
                                        std::string_view line);

}  // namespace logic
