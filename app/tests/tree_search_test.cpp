// The tree search with the lower-casing the window gives it.
#include "app/logic/tree_search.h"

#include <gtest/gtest.h>

#include "app/text_case.h"

namespace {

// One row of the table. The name becomes the suffix of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct FoldCase {
    const char* name;
    const char* text;
    const char* lowered;
};

class LowerCaseTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(LowerCaseTest, FoldsCapitalsAndKeepsTheRest) {
    EXPECT_EQ(text_case::lower(GetParam().text), GetParam().lowered);
}

INSTANTIATE_TEST_SUITE_P(
    Alphabets, LowerCaseTest,
    ::testing::Values(
        FoldCase{"Empty", "", ""}, FoldCase{"Latin", "LPT1 and COM1", "lpt1 and com1"},
        FoldCase{"Russian", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        FoldCase{"Yo", "ЁЛКА ёлка", "ёлка ёлка"},
        FoldCase{"Mixed", "Параллельный ПОРТ", "параллельный порт"},
        // Other alphabets of the Windows-1251 page: Ukrainian, Belarusian, Serbian.
        FoldCase{"OtherCyrillic", "ЄІЇҐЎЂЉЊЋЏЈЅ", "єіїґўђљњћџјѕ"},
        FoldCase{"LatinOne", "ÀÉÖ×ØÞß", "àéö×øþß"},  // × has no small letter
        FoldCase{"Greek", "ΑΒΓΣΩ", "αβγσω"}, FoldCase{"GreekWithTonos", "Άρης", "άρης"},
        FoldCase{"LatinExtended", "ĄČŁŽ", "ąčłž"}, FoldCase{"NoLetters", "123 !?-_", "123 !?-_"}),
    [](const auto& param) { return std::string(param.param.name); });

using Titles = std::vector<std::string>;

class TreeSearchTest : public ::testing::Test {
protected:
    // Hands the lower-casing function to the search; the results are zero-based positions in
    // titles_.
    std::vector<int> find(std::string_view text) const {
        return logic::FindTitles(titles_, text, text_case::lower);
    }

    // Positions matter to the expected results. The same title stands at 0 and 6 so that a search
    // can meet a duplicate.
    const Titles titles_{"Введение",       "Параллельный порт LPT", "Порты",
                         "Регистры ПОРТА", "Последовательный порт", "Порт",
                         "Введение"};
};

TEST_F(TreeSearchTest, SmallLettersFindCapitalsSmallAndMixed) {
    // The text may stand anywhere in a title: "Регистры ПОРТА" at 3 matches in its second word, in
    // capitals.
    EXPECT_EQ(find("порт"), (std::vector<int>{1, 2, 3, 4, 5}));
    // The searched text is folded as well. Only "Порты" at 2 contains "порты"; "ПОРТА" at 3
    // differs in its last letter.
    EXPECT_EQ(find("ПОРТЫ"), (std::vector<int>{2}));
    EXPECT_EQ(find("lpt"), (std::vector<int>{1}));
}

TEST(TreeSearchOtherScriptsTest, SmallLettersFindCapitalsWithAccents) {
    const Titles titles{"Порты", "Άρης и ΠΌΡΤΑ", "Équipement LPT"};
    // Folding keeps the accent: "Ά" becomes "ά", not "α", so the accented small letters typed here
    // match.
    EXPECT_EQ(logic::FindTitles(titles, "άρης", text_case::lower), (std::vector<int>{1}));
    EXPECT_EQ(logic::FindTitles(titles, "πόρτα", text_case::lower), (std::vector<int>{1}));
    EXPECT_EQ(logic::FindTitles(titles, "équipement", text_case::lower), (std::vector<int>{2}));
}

TEST_F(TreeSearchTest, EmptyOrAbsentTextFindsNothing) {
    // An empty string is contained in every title, so the search has to treat it as a case of its
    // own.
    EXPECT_TRUE(find("").empty());
    // This shares only "Введ" with "Введение"; a common beginning is not a match.
    EXPECT_TRUE(find("Введите строку поиска").empty());
    EXPECT_TRUE(logic::FindTitles({}, "порт", text_case::lower).empty());
}

TEST_F(TreeSearchTest, EqualTitlesAreBothFound) {
    EXPECT_EQ(find("введение"), (std::vector<int>{0, 6}));
}

}  // namespace
