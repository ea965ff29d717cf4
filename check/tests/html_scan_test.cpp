/*
 * Tests the scanners that find addresses and declared encodings in pages and drawings, and the
 * helpers that locate a bad byte and its line. The address cases run through one parameterized
 * test, which turns the references found into short strings and compares the whole list, so order,
 * line, value and kind of reference all count.
 */
#include "check/html_scan.h"

#include <gtest/gtest.h>

#include "check/text_scan.h"

namespace check {
namespace {

struct ScanCase {
    const char* name;
    std::string html;
    std::vector<std::string> addresses;  // "line:value", with "link " before a link's
};

std::vector<std::string> Addresses(const std::string& html) {
    std::vector<std::string> found;
    for (const PageReference& reference : FindPageReferences(html))
        found.push_back((reference.link ? "link " : "") + std::to_string(reference.attribute.line) +
                        ":" + reference.attribute.value);
    return found;
}

const ScanCase kScanCases[] = {
    {"QuotedAndUnquoted",
     "<a href=\"a.html\">x</a><img src='b.png'><img SRC=c.png>",
     {"link 1:a.html", "1:b.png", "1:c.png"}},
    {"LinesOfValues",
     "<p>\n<a\n  href=\n\"a.html\">\n<link href=s.css>",
     {"link 4:a.html", "5:s.css"}},
    {"CharacterReferences", "<a href=\"a.html?x=1&amp;y=2\">", {"link 1:a.html?x=1&y=2"}},
    {"CommentsSkipped", "<!-- <a href=\"no.html\"> -->\n<a href=yes.html>", {"link 2:yes.html"}},
    {"ScriptAndStyleTextSkipped",
     "<script src=s.js>var a = '<img src=no.png>';</SCRIPT><style>a{}</style><img src=yes.png>",
     {"1:s.js", "1:yes.png"}},
    {"AreaIsALinkFrameIsNot",
     "<area href=a.html><iframe src=f.html>",
     {"link 1:a.html", "1:f.html"}},
    {"BrokenMarkupEndsTheScan", "<a href=\"a.html", {"link 1:a.html"}},
    {"TextAndOtherAttributes", "a < b <p class=x id=\"href\">", {}},
};

// Shows the case's name in GoogleTest's output instead of the raw struct.
void PrintTo(const ScanCase& scan, std::ostream* out) { *out << scan.name; }

class PageReferences : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PageReferences, AreFoundWithTheirLines) {
    EXPECT_EQ(Addresses(GetParam().html), GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageReferences, ::testing::ValuesIn(kScanCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DeclaredCharset, ReadsBothFormsOfTheMetaTag) {
    // The result is in lower case however the page writes it, so callers can compare it directly.
    EXPECT_EQ(DeclaredCharset("<meta charset=\"UTF-8\">"), "utf-8");
    EXPECT_EQ(DeclaredCharset("<META HTTP-EQUIV=\"Content-Type\" "
                              "CONTENT=\"text/html; charset=Windows-1251\">"),
              "windows-1251");
    // A content attribute without a charset declares nothing.
    EXPECT_EQ(DeclaredCharset("<meta name=\"viewport\" content=\"width=device-width\">"),
              std::nullopt);
    EXPECT_EQ(DeclaredCharset("<!-- <meta charset=koi8-r> --><p>"), std::nullopt);
}

TEST(DeclaredXmlEncoding, ReadsTheDeclarationAtTheStartOnly) {
    EXPECT_EQ(DeclaredXmlEncoding("<?xml version='1.0' encoding='Windows-1251'?><svg/>"),
              "windows-1251");
    // A byte order mark before the declaration is skipped and does not hide it.
    EXPECT_EQ(DeclaredXmlEncoding("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
              "utf-8");
    EXPECT_EQ(DeclaredXmlEncoding("<?xml version=\"1.0\"?><svg/>"), std::nullopt);
    EXPECT_EQ(DeclaredXmlEncoding("<svg><?xml encoding=\"koi8-r\"?></svg>"), std::nullopt);
}

TEST(Utf8, FirstInvalidByteIsFound) {
    EXPECT_EQ(FirstInvalidUtf8("abc"), std::nullopt);
    EXPECT_EQ(FirstInvalidUtf8("Порт"), std::nullopt);
    // 0xCF opens a two-byte sequence, but 0xEE cannot continue it, so the offset is that of the
    // opening byte.
    EXPECT_EQ(FirstInvalidUtf8("ab\xCF\xEE"), 2u);     // Windows-1251 «По»
    EXPECT_EQ(FirstInvalidUtf8("a\xC0\x80"), 1u);      // overlong
    EXPECT_EQ(FirstInvalidUtf8("a\xED\xA0\x80"), 1u);  // surrogate
    EXPECT_EQ(FirstInvalidUtf8("\xD0"), 0u);           // cut short
    EXPECT_EQ(LineOfOffset("a\nb\nc", 4), 3);
}

}  // namespace
}  // namespace check
