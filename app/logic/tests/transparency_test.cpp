/*
 * Checks how the slider position and the on/off switch combine into the window's opacity, where
 * 255 is fully opaque.
 */
#include "app/logic/transparency.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTransparencyTest, OpaqueUntilTheSliderFirstMovesThoughItStartsAt250) {
    logic::WindowTransparency transparency;
    // The slider's starting position is not the stored value: until SliderMoved is called the
    // value stays 255, even when the effect is switched on.
    EXPECT_EQ(logic::WindowTransparency::kSliderStart, 250);
    transparency.SetEnabled(true);
    EXPECT_EQ(transparency.Value(), 255);
    EXPECT_EQ(transparency.EffectiveOpacity(), 255);
    transparency.SliderMoved(240);
    EXPECT_EQ(transparency.EffectiveOpacity(), 240);
}

TEST(WindowTransparencyTest, TheValueAppliesOnlyWhileSwitchedOn) {
    logic::WindowTransparency transparency;
    // Moving the slider while switched off is remembered but has no effect until SetEnabled(true),
    // and switching off again keeps the stored value.
    transparency.SliderMoved(0);
    EXPECT_EQ(transparency.Value(), 0);
    EXPECT_EQ(transparency.EffectiveOpacity(), 255);
    transparency.SetEnabled(true);
    EXPECT_EQ(transparency.EffectiveOpacity(), 0);
    transparency.SetEnabled(false);
    EXPECT_EQ(transparency.EffectiveOpacity(), 255);
    EXPECT_EQ(transparency.Value(), 0);
}

TEST(WindowTransparencyTest, PositionsOutsideTheRangeAreClamped) {
    logic::WindowTransparency transparency;
    transparency.SetEnabled(true);
    transparency.SliderMoved(-5);
    EXPECT_EQ(transparency.EffectiveOpacity(), 0);
    transparency.SliderMoved(300);
    EXPECT_EQ(transparency.EffectiveOpacity(), 255);
}

}  // namespace
