/*
 * Checks the zoom button's two-level cycle, the swap of the hide and show captions, and the
 * picture numbers of the tree button.
 */
#include "app/logic/view_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomLevelTest, NormalAndLargestAlternateStartingWithTheLargest) {
    int level = logic::kNormalZoomLevel;
    std::vector<int> pressed;
    for (int press = 0; press < 4; ++press) {
        // value() throws if the level is not part of the cycle, so a broken step fails the test at
        // once instead of feeding a wrong level onwards.
        level = logic::NextZoomLevel(level).value();
        pressed.push_back(level);
    }
    EXPECT_EQ(pressed, (std::vector<int>{4, 2, 4, 2}));
}

TEST(ZoomLevelTest, OtherLevelsSetNothing) {
    for (int level : {-1, 0, 1, 3, 5}) EXPECT_EQ(logic::NextZoomLevel(level), std::nullopt);
}

TEST(VisibilityToggleTest, HideAndShowSwapTheirCaptions) {
    const auto hidden = logic::ToggleVisibility("Скрыть");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->caption, "Показать");
    EXPECT_FALSE(hidden->visible);

    // The caption returned by the first press is the input of the second, which proves that the
    // two captions lead back to each other.
    const auto shown = logic::ToggleVisibility(hidden->caption);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->caption, "Скрыть");
    EXPECT_TRUE(shown->visible);

    // Captions are compared exactly, letter case included.
    EXPECT_EQ(logic::ToggleVisibility("скрыть"), std::nullopt);
    EXPECT_EQ(logic::ToggleVisibility(""), std::nullopt);
}

TEST(VisibilityToggleTest, TreeButtonPictureFollowsTheTree) {
    EXPECT_EQ(logic::TreeButtonPicture(true), 9);
    EXPECT_EQ(logic::TreeButtonPicture(false), 85);
}

}  // namespace
