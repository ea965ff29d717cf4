#include "app/logic/tree_search.h"

#include <gtest/gtest.h>

namespace {

using Titles = std::vector<std::string>;

// How the search lower-cases is the window's; see app/tests/tree_search_test.cpp.
TEST(TreeSearchTest, ALineOpensTheFirstTitleThatHoldsItWithItsCase) {
    const Titles titles{"Введение",       "Параллельный порт LPT", "Порты",
                        "Регистры ПОРТА", "Последовательный порт", "Порт",
                        "Введение"};
    // "Порт" at index 5 lies inside the longer "Порты" at index 2, which comes first.
    EXPECT_EQ(logic::FirstTitleContaining(titles, "Порт"), 2);
    EXPECT_EQ(logic::FirstTitleContaining(titles, "Введение"), 0);
    // Letter case counts here.
    EXPECT_EQ(logic::FirstTitleContaining(titles, "ПОРТА"), 3);
    EXPECT_EQ(logic::FirstTitleContaining(titles, "порт"), 1);
    EXPECT_EQ(logic::FirstTitleContaining(titles, "ВВЕДЕНИЕ"), std::nullopt);
    EXPECT_EQ(logic::FirstTitleContaining(titles, ""), std::nullopt);
}

}  // namespace
