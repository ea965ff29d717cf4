/*
 * Steps two small toggles, the zoom level and the hide/show caption, and returns nullopt for an
 * input that is neither of a toggle's two states.
 */
#include "app/logic/view_rules.h"

namespace logic {

std::optional<int> NextZoomLevel(int level) {
    if (level == kNormalZoomLevel) return kLargestZoomLevel;
    if (level == kLargestZoomLevel) return kNormalZoomLevel;
    return std::nullopt;
}

std::optional<VisibilityToggle> ToggleVisibility(std::string_view caption) {
    // The result describes the state after the press: its new caption offers the opposite action,
    // while the flag says whether the thing is visible now.
    if (caption == kHideCaption) return VisibilityToggle{std::string(kShowCaption), false};
    if (caption == kShowCaption) return VisibilityToggle{std::string(kHideCaption), true};
    return std::nullopt;
}

}  // namespace logic
