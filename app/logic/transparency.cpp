/*
 * Stores the slider's position after limiting it to kMinimum through kOpaque.
 */
#include "app/logic/transparency.h"

#include <algorithm>

namespace logic {

void WindowTransparency::SliderMoved(int position) {
    value_ = std::clamp(position, kMinimum, kOpaque);
}

}  // namespace logic
