#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logic {

// Text-size levels of the page viewer: 0 (smallest) to 4 (largest), 2 being normal.
inline constexpr int kNormalZoomLevel = 2;
inline constexpr int kLargestZoomLevel = 4;

// The level the "Шрифт" button sets after `level`: normal and largest alternate. Any other level
// sets nothing.
std::optional<int> NextZoomLevel(int level);

// Captions of the items that hide and show the tree and the tool bar.
inline constexpr std::string_view kHideCaption = "Скрыть";
inline constexpr std::string_view kShowCaption = "Показать";

struct VisibilityToggle {
    std::string caption;  // the item's new caption
    bool visible;         // whether the area is shown afterwards
};

// What choosing a hide/show item with `caption` does: "Скрыть" hides and becomes "Показать",
// "Показать" shows and becomes "Скрыть"; any other caption does nothing.
std::optional<VisibilityToggle> ToggleVisibility(std::string_view caption);

// Picture numbers of the "Дерево" button.
inline constexpr int kTreeShownPicture = 9;
inline constexpr int kTreeHiddenPicture = 85;

inline int TreeButtonPicture(bool treeVisible) {
    return treeVisible ? kTreeShownPicture : kTreeHiddenPicture;
}

}  // namespace logic
