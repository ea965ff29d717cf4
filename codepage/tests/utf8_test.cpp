/*
 * Tests reading and writing single UTF-8 sequences. Valid cases go both ways, from bytes to code
 * point and back to the same bytes; invalid ones must give length 0 and the place of the break.
 */
#include "codepage/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace codepage {
namespace {

struct ValidCase {
    const char* name;
    std::string bytes;
    char32_t codePoint;
};

class Utf8Valid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(Utf8Valid, ReadsTheCodePointAndWritesTheSameBytes) {
    const ValidCase& c = GetParam();
    const Utf8Sequence s = ReadUtf8(c.bytes, 0);
    EXPECT_EQ(s.codePoint, c.codePoint);
    EXPECT_EQ(s.length, c.bytes.size());
    char out[kMaxUtf8Length] = {};
    // An ASSERT, because the next line takes that many bytes from the buffer.
    ASSERT_EQ(WriteUtf8(c.codePoint, out), c.bytes.size());
    EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
}

// Besides common characters, the list has the last code point of the two-byte and three-byte forms
// and the largest one of all, where an error in a range limit would show.
INSTANTIATE_TEST_SUITE_P(Lengths, Utf8Valid,
                         ::testing::Values(ValidCase{"Ascii", "A", U'A'},
                                           ValidCase{"TwoBytes", "Я", 0x042F},
                                           ValidCase{"LastOfTwo", "\xDF\xBF", 0x07FF},
                                           ValidCase{"ThreeBytes", "€", 0x20AC},
                                           ValidCase{"LastOfThree", "\xEF\xBF\xBF", 0xFFFF},
                                           ValidCase{"FourBytes", "\xF0\x9F\x98\x80", 0x1F600},
                                           ValidCase{"Largest", "\xF4\x8F\xBF\xBF", 0x10FFFF}),
                         [](const auto& param) { return std::string(param.param.name); });

struct InvalidCase {
    const char* name;
    std::string text;
    // Where reading starts; badByte is counted from the start of the text, not from here.
    std::size_t pos;
    std::size_t badByte;
};

class Utf8Invalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(Utf8Invalid, NamesTheFirstByteThatBreaksTheSequence) {
    const Utf8Sequence s = ReadUtf8(GetParam().text, GetParam().pos);
    EXPECT_EQ(s.length, 0u);
    EXPECT_EQ(s.badByte, GetParam().badByte);
}

// A byte that should continue the sequence but cannot is named itself: in E2 82 41 it is the one
// at offset 2. When the text is cut short, or the sequence is overlong, a surrogate or beyond
// U+10FFFF, the opening byte is named instead. So E2 82 at the end of the text gives 0, and a lone
// D0 after one letter gives 1.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Invalid,
                         ::testing::Values(InvalidCase{"StrayContinuation", "\x80", 0, 0},
                                           InvalidCase{"NoLead", "a\xFF", 1, 1},
                                           InvalidCase{"CutAtTheEnd", "a\xD0", 1, 1},
                                           InvalidCase{"CutThree", "\xE2\x82", 0, 0},
                                           InvalidCase{"BadSecond", "\xD0\x41", 0, 1},
                                           InvalidCase{"BadThird", "\xE2\x82\x41", 0, 2},
                                           InvalidCase{"OverlongTwo", "\xC0\xAF", 0, 0},
                                           InvalidCase{"OverlongThree", "\xE0\x80\xAF", 0, 0},
                                           InvalidCase{"Surrogate", "\xED\xA0\x80", 0, 0},
                                           InvalidCase{"BeyondUnicode", "\xF4\x90\x80\x80", 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace codepage
