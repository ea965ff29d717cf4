#include "quiz/cp1251.h"

#include <gtest/gtest.h>

namespace quiz {
namespace {

TEST(Windows1251, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = DecodeWindows1251(all);
    EXPECT_FALSE(FindUnencodable(utf8));
    EXPECT_EQ(EncodeWindows1251(utf8), all);
}

TEST(Windows1251, DecodesRussianAndPunctuation) {
    EXPECT_EQ(DecodeWindows1251("\xC0\xDF\xE0\xFF"), "АЯая");
    EXPECT_EQ(DecodeWindows1251("\xA8\xB8\xB9\x88\x96\x97\xAB\xBB"), "Ёё№€–—«»");
    EXPECT_EQ(EncodeWindows1251("Порт LPT1, №3 — «ёж»"),
              "\xCF\xEE\xF0\xF2 LPT1, \xB9\x33 \x97 \xAB\xB8\xE6\xBB");
}

TEST(Windows1251, FindsTheFirstCharacterItCannotHold) {
    const std::optional<Unencodable> bad = FindUnencodable("Ответ ✓ и ☺");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->character, "✓");
    EXPECT_EQ(bad->offset, std::string("Ответ ").size());
    EXPECT_FALSE(bad->invalidUtf8);

    EXPECT_TRUE(FindUnencodable("ü")) << "Latin-1 letters are not in the code page";
    EXPECT_TRUE(FindUnencodable("\xF0\x9F\x98\x80")) << "characters beyond the BMP";
}

TEST(Windows1251, RefusesBrokenUtf8) {
    for (const std::string bad : {"\xD0", "\xC0\x80", "\xED\xA0\x80", "a\xFF"}) {
        const std::optional<Unencodable> found = FindUnencodable(bad);
        ASSERT_TRUE(found) << bad;
        EXPECT_TRUE(found->invalidUtf8);
        EXPECT_THROW(EncodeWindows1251(bad), std::invalid_argument);
    }
}

}  // namespace
}  // namespace quiz
