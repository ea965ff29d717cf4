/*
 * Checks the conversion between UTF-8 text and CP866 bytes in both directions, and the texts it
 * must refuse. Two plain tests cover what converts: all 256 byte values there and back, and one
 * fixed sample compared each way. The parameterised suite feeds in refused texts, expects a
 * TextEncodingError and looks for a given part of its message.
 */
#include "course/cp866.h"

#include <gtest/gtest.h>

namespace course {
namespace {

TEST(Cp866, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because one of char size would wrap before it reached 256.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(cp866::FromUtf8(cp866::ToUtf8(all)), all);
}

TEST(Cp866, CyrillicAndSignsMapToTheirBytes) {
    // A hex escape takes in all hex digits that follow it, so the space after \xFC is needed: with
    // the 5 directly behind, both would be read as one escape.
    const std::string bytes = "\x8F\xE0\xA8\xA2\xA5\xE2, \xF0\xF1 \xFC 5\xF8";
    const std::string text = "Привет, Ёё № 5°";
    EXPECT_EQ(cp866::ToUtf8(bytes), text);
    EXPECT_EQ(cp866::FromUtf8(text), bytes);
}

struct RefusedText {
    const char* label;
    std::string text;
    const char* messagePart;
};

void PrintTo(const RefusedText& c, std::ostream* out) { *out << c.label; }

class Cp866Refusal : public ::testing::TestWithParam<RefusedText> {};

TEST_P(Cp866Refusal, ThrowsWithARussianMessage) {
    try {
        cp866::FromUtf8(GetParam().text);
        FAIL() << "accepted " << GetParam().label;
    } catch (const TextEncodingError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp866Refusal,
    ::testing::Values(RefusedText{"euro sign", "цена 5 €",
                                  "Символ «€» (U+20AC) нельзя записать в кодировке CP866"},
                      RefusedText{"Ukrainian ghe", "Ґанок", "(U+0490)"},
                      RefusedText{"emoji", "ok \xF0\x9F\x98\x80", "(U+1F600)"},
                      RefusedText{"stray byte", "a\xFF",
                                  "не в кодировке UTF-8 (неверный байт 0xFF)"},
                      RefusedText{"cut sequence", "a\xD0", "не в кодировке UTF-8"},
                      RefusedText{"overlong slash", "\xC0\xAF", "не в кодировке UTF-8"},
                      RefusedText{"surrogate", "\xED\xA0\x80", "не в кодировке UTF-8"},
                      RefusedText{"bad continuation", "\xD0\x41", "не в кодировке UTF-8"}),
    [](const auto& param) {
        std::string name = param.param.label;
        // Test names may hold just letters, digits and underscores, so "euro sign" becomes
        // euro_sign.
        for (char& c : name) c = c == ' ' ? '_' : c;
        return name;
    });

}  // namespace
}  // namespace course
