#pragma once

namespace logic {

// The main window's transparency as the transparency dialog sets it. The opacity value (0 fully
// transparent, 255 opaque) stays 255 until the slider first moves, although the slider starts
// at 250; it applies only while transparency is switched on.
class WindowTransparency {
public:
    static constexpr int kMinimum = 0;
    static constexpr int kOpaque = 255;
    static constexpr int kSliderStart = 250;

    // The slider moved to `position` (clamped to 0..255).
    void SliderMoved(int position);
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    bool Enabled() const { return enabled_; }
    int Value() const { return value_; }
    // The opacity the window is drawn with: the value while switched on, else opaque.
    int EffectiveOpacity() const { return enabled_ ? value_ : kOpaque; }

private:
    bool enabled_ = false;
    int value_ = kOpaque;
};

}  // namespace logic
