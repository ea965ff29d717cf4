#include "app/logic/tree_search.h"

#include <gtest/gtest.h>

namespace {

using Titles = std::vector<std::string>;

class TreeSearchTest : public ::testing::Test {
protected:
    const Titles titles_{"Введение",       "Параллельный порт LPT", "Порты",
                         "Регистры ПОРТА", "Последовательный порт", "Порт",
                         "Введение"};
};

TEST_F(TreeSearchTest, SmallLettersFindCapitalsSmallAndMixed) {
    EXPECT_EQ(logic::FindTitles(titles_, "порт"), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(logic::FindTitles(titles_, "ПОРТЫ"), (std::vector<int>{2}));
    EXPECT_EQ(logic::FindTitles(titles_, "lpt"), (std::vector<int>{1}));
}

TEST_F(TreeSearchTest, EmptyOrAbsentTextFindsNothing) {
    EXPECT_TRUE(logic::FindTitles(titles_, "").empty());
    EXPECT_TRUE(logic::FindTitles(titles_, "Введите строку поиска").empty());
    EXPECT_TRUE(logic::FindTitles({}, "порт").empty());
}

TEST_F(TreeSearchTest, EqualTitlesAreBothFound) {
    EXPECT_EQ(logic::FindTitles(titles_, "введение"), (std::vector<int>{0, 6}));
}

TEST_F(TreeSearchTest, ALineOpensTheFirstTitleThatHoldsItWithItsCase) {
    // "Порт" at index 5 lies inside the longer "Порты" at index 2, which comes first.
    EXPECT_EQ(logic::FirstTitleContaining(titles_, "Порт"), 2);
    EXPECT_EQ(logic::FirstTitleContaining(titles_, "Введение"), 0);
    // Letter case counts here.
    EXPECT_EQ(logic::FirstTitleContaining(titles_, "ПОРТА"), 3);
    EXPECT_EQ(logic::FirstTitleContaining(titles_, "порт"), 1);
    EXPECT_EQ(logic::FirstTitleContaining(titles_, "ВВЕДЕНИЕ"), std::nullopt);
    EXPECT_EQ(logic::FirstTitleContaining(titles_, ""), std::nullopt);
}

}  // namespace
