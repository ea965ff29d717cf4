#include "app/logic/text_fold.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* name;
    const char* text;
    const char* lowered;
};

class LowerCaseTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(LowerCaseTest, FoldsCapitalsAndKeepsTheRest) {
    EXPECT_EQ(logic::LowerCase(GetParam().text), GetParam().lowered);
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
        FoldCase{"Greek", "ΑΒΓΣΩ", "αβγσω"}, FoldCase{"LatinExtended", "ĄČŁŽ", "ąčłž"},
        FoldCase{"NoLetters", "123 !?-_", "123 !?-_"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LowerCaseTest, KeepsBytesThatAreNotUtf8) {
    EXPECT_EQ(logic::LowerCase("A\xC0Z\xFF"), "a\xC0z\xFF");
    // A capital cut short at the end of the text stays as it was.
    EXPECT_EQ(logic::LowerCase("Я\xD0"), "я\xD0");
    // An overlong form of 'A' is not a letter.
    EXPECT_EQ(logic::LowerCase("\xC1\x81"), "\xC1\x81");
}

}  // namespace
