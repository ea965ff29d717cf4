/*
 * Tests both code pages through Decode, Encode and FindUnencodable. The parameterized part checks
 * each field of the report on a refused text and that Encode throws for the same text.
 */
#include "codepage/code_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace codepage {
namespace {

TEST(CodePages, EveryByteHasACharacterOfItsOwn) {
    for (const Id id : {Id::Cp866, Id::Windows1251}) {
        // A set drops duplicates, so 256 entries mean that no two bytes share a character, which a
        // lossless way back requires.
        std::set<std::string> characters;
        for (int b = 0; b < 256; ++b)
            characters.insert(Decode(id, std::string(1, static_cast<char>(b))));
        EXPECT_EQ(characters.size(), 256u) << Name(id);
    }
}

TEST(CodePages, BoxDrawingIsOnlyInCp866) {
    EXPECT_EQ(Decode(Id::Cp866, "\xB0\xC9\xDB"), "░╔█");
    EXPECT_EQ(Encode(Id::Cp866, "░╔█"), "\xB0\xC9\xDB");
    EXPECT_TRUE(FindUnencodable(Id::Windows1251, "╔"));
}

struct RefusedCase {
    const char* name;
    std::string text;
    Unencodable found;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, FindsThePlaceAndWhatStandsThere) {
    const std::optional<Unencodable> found = FindUnencodable(Id::Windows1251, GetParam().text);
    // Stops here when nothing was found, since the lines below dereference the result.
    ASSERT_TRUE(found);
    const Unencodable& want = GetParam().found;
    EXPECT_EQ(found->offset, want.offset);
    EXPECT_EQ(found->character, want.character);
    EXPECT_EQ(found->codePoint, want.codePoint);
    EXPECT_EQ(found->invalidUtf8, want.invalidUtf8);
    EXPECT_EQ(found->badByte, want.badByte);
    EXPECT_THROW(Encode(Id::Windows1251, GetParam().text), std::invalid_argument);
}

// Offsets count bytes: the four Cyrillic letters of «угол» take 8 and the space one, so Ω is at 9.
// For invalid UTF-8 the character is just the opening byte, while badByte is the byte that broke
// the sequence, or the opening byte itself when the text ends too early.
INSTANTIATE_TEST_SUITE_P(
    Texts, Refused,
    ::testing::Values(
        RefusedCase{"Omega", "угол Ω", {.offset = 9, .character = "Ω", .codePoint = 0x03A9}},
        RefusedCase{"BeyondTheBmp",
                    "\xF0\x9F\x98\x80",
                    {.character = "\xF0\x9F\x98\x80", .codePoint = 0x1F600}},
        RefusedCase{"BadContinuation",
                    "ok\xD0\x41",
                    {.offset = 2, .character = "\xD0", .invalidUtf8 = true, .badByte = 0x41}},
        RefusedCase{"Cut", "\xD0", {.character = "\xD0", .invalidUtf8 = true, .badByte = 0xD0}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace codepage
