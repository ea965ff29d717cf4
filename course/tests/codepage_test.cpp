#include "course/codepage.h"

#include <gtest/gtest.h>

#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using codepage::Id;
using file_replace::test_support::ThrownMessage;

TEST(CodePages, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Takes in the zero byte and 0x98, which Windows-1251 leaves unassigned; they too must turn
    // into some text and come back unchanged, or rewriting a table could alter its data.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const Id id : {Id::Cp866, Id::Windows1251})
        EXPECT_EQ(codepage::FromUtf8(id, codepage::ToUtf8(id, all)), all) << codepage::Name(id);
}

TEST(CodePages, CyrillicAndSignsMapToTheirBytes) {
    const std::string text = "Привет, Ёё № 5°";
    // The two code pages give the same byte different meanings: 0xA8 is «и» here and «Ё» in the
    // Windows-1251 string below, so mixing up the tables cannot pass.
    const std::string cp866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xF0\xF1 \xFC 5\xF8";
    EXPECT_EQ(codepage::ToUtf8(Id::Cp866, cp866), text);
    EXPECT_EQ(codepage::FromUtf8(Id::Cp866, text), cp866);
    const std::string windows1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB8 \xB9 5\xB0";
    EXPECT_EQ(codepage::ToUtf8(Id::Windows1251, windows1251), text);
    EXPECT_EQ(codepage::FromUtf8(Id::Windows1251, text), windows1251);
    // CP866 has no such quotes or dash, so they are tested apart from the text common to both.
    EXPECT_EQ(codepage::FromUtf8(Id::Windows1251, "«—»"), "\xAB\x97\xBB");
}

struct RefusedText {
    const char* label;
    std::string text;
    const char* messagePart;
};

void PrintTo(const RefusedText& c, std::ostream* out) { *out << c.label; }

class Cp866Refusal : public ::testing::TestWithParam<RefusedText> {};

TEST_P(Cp866Refusal, ThrowsWithARussianMessage) {
    const std::string message =
        ThrownMessage<TextEncodingError>([&] { codepage::FromUtf8(Id::Cp866, GetParam().text); });
    EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
}

// The first four texts are valid UTF-8 with characters CP866 lacks; the others are malformed. C0
// AF would decode to a plain slash in two bytes, and ED A0 80 to the surrogate U+D800; UTF-8
// forbids both.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp866Refusal,
    ::testing::Values(RefusedText{"euro sign", "цена 5 €",
                                  "Символ «€» (U+20AC) нельзя записать в кодировке CP866"},
                      RefusedText{"Ukrainian ghe", "Ґанок", "(U+0490)"},
                      RefusedText{"dash", "Порты — LPT", "Символ «—» (U+2014)"},
                      RefusedText{"emoji", "ok \xF0\x9F\x98\x80", "(U+1F600)"},
                      RefusedText{"stray byte", "a\xFF",
                                  "не в кодировке UTF-8 (неверный байт 0xFF)"},
                      RefusedText{"cut sequence", "a\xD0", "не в кодировке UTF-8"},
                      RefusedText{"overlong slash", "\xC0\xAF", "не в кодировке UTF-8"},
                      RefusedText{"surrogate", "\xED\xA0\x80", "не в кодировке UTF-8"},
                      RefusedText{"bad continuation", "\xD0\x41", "не в кодировке UTF-8"}),
    [](const auto& param) {
        std::string name = param.param.label;
        // Test names may not hold spaces, so "euro sign" becomes "euro_sign".
        for (char& c : name) c = c == ' ' ? '_' : c;
        return name;
    });

TEST(CodePages, Windows1251RefusesWhatItCannotHoldNamingItself) {
    EXPECT_EQ(
        ThrownMessage<TextEncodingError>([&] { codepage::FromUtf8(Id::Windows1251, "угол Ω"); }),
        "Символ «Ω» (U+03A9) нельзя записать в кодировке Windows-1251");
}

}  // namespace
}  // namespace course
