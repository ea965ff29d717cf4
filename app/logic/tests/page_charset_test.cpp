#include "app/logic/page_charset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

namespace logic {
namespace {

// One row of the table. The name becomes the suffix of the generated test's name, so it has to be
// unique and made of letters, digits and underscores.
struct Start {
    const char* name;
    std::string text;
    bool declares;
};

class PageStart : public ::testing::TestWithParam<Start> {};

TEST_P(PageStart, DeclaresItsCharsetAsTheEngineReadsIt) {
    EXPECT_EQ(DeclaresCharset(GetParam().text), GetParam().declares) << GetParam().text;
}

// Both strings put over 2000 bytes in front of whatever is appended. They differ in whether the
// head is still open at that point: a late declaration counts in an open head but not once the
// body has begun.
const std::string kLongHead = "<html><head><title>" + std::string(2000, 'x') + "</title>";
const std::string kLongBody = "<html><body><p>" + std::string(2000, 'x') + "</p>";

// Many rows come in pairs that differ in one trait, such as a comment around the tag against a
// comment before it. When a rule changes, look at both rows of its pair.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageStart,
    ::testing::Values(
        Start{"Nothing", "", false},
        Start{"PlainPage", "<html><head><title>Порт</title></head><body>Порт</body></html>", false},
        Start{"Utf8Bom", "\xEF\xBB\xBF<html>", true}, Start{"Utf16Bom", "\xFF\xFE<", true},
        Start{"MetaCharset", "<!DOCTYPE html><html><head><meta charset=\"utf-8\">", true},
        Start{"MetaCharsetUnquotedUpperCase", "<HTML><HEAD><META CHARSET=UTF-8>", true},
        Start{"MetaCharsetSingleQuotedSelfClosed", "<meta charset='windows-1251'/>", true},
        Start{"HttpEquiv",
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
              true},
        Start{"HttpEquivContentFirst",
              "<meta content='text/html;charset=koi8-r' http-equiv='content-type'>", true},
        Start{"HttpEquivSpacedAndQuotedCharset",
              "<meta http-equiv=content-type content=\"text/html; charset = 'utf-8'\">", true},
        Start{"ContentWithoutHttpEquiv", "<meta content=\"text/html; charset=utf-8\">", false},
        Start{"HttpEquivOfAnotherKind",
              "<meta http-equiv=\"refresh\" content=\"0; charset=utf-8\">", false},
        Start{"UnknownEncoding", "<meta charset=\"cyrillic-dos\">", false},
        Start{"UnknownThenKnown", "<meta charset=\"foo\"><meta charset=\"utf-8\">", true},
        Start{"FirstOfTwoCharsetAttributesCounts", "<meta charset=foo charset=utf-8>", false},
        Start{"EmptyCharset", "<meta charset=\"\">", false},
        Start{"InAComment", "<!-- <meta charset=\"utf-8\"> --><p>", false},
        Start{"AfterAComment", "<!-- old --><meta charset=\"utf-8\">", true},
        Start{"InAScript", "<script>var s = '<meta charset=\"utf-8\">';</script>", false},
        Start{"AfterAScript", "<script>if (a<b) {}</script><meta charset=\"utf-8\">", true},
        Start{"InATitle", "<title><meta charset=\"utf-8\"></title>", false},
        Start{"InAnAttribute", "<a title='<meta charset=utf-8>'>", false},
        Start{"CutOff", "<meta charset=\"utf-8", false},
        Start{"LateInTheHead", kLongHead + "<meta charset=\"utf-8\">", true},
        Start{"LateAfterTheHead", kLongBody + "<meta charset=\"utf-8\">", false},
        Start{"EarlyInTheBody", "<body><meta charset=\"utf-8\">", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PageFileCharset, ReadsTheStartOfARegularPageFile) {
    file_replace::test_support::ScratchFolder folder;
    EXPECT_TRUE(PageFileDeclaresCharset(folder.Write("a.html", "<meta charset=\"utf-8\">")));
    EXPECT_TRUE(PageFileDeclaresCharset(folder.Write("b.HTM", "<meta charset=\"utf-8\">")));
    EXPECT_FALSE(PageFileDeclaresCharset(folder.Write("c.html", "<p>\xCF\xEE\xF0\xF2</p>")));
    // Only as much as the engine surely reads in any case is looked at.
    EXPECT_FALSE(PageFileDeclaresCharset(
        folder.Write("d.html", "<head><title>" + std::string(kCharsetSniffBytes, 'x') +
                                   "</title><meta charset=\"utf-8\">")));
}

TEST(PageFileCharset, WhatIsNoPageFileDeclaresNothing) {
    file_replace::test_support::ScratchFolder folder;
    // Text files are not read as HTML by the engine, whatever they hold.
    EXPECT_FALSE(PageFileDeclaresCharset(folder.Write("page.txt", "<meta charset=\"utf-8\">")));
    EXPECT_FALSE(PageFileDeclaresCharset(folder.Write("html", "<meta charset=\"utf-8\">")));
    EXPECT_FALSE(PageFileDeclaresCharset(folder.Path("gone.html")));
    const std::string fifo = folder.Path("pipe.html");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(PageFileDeclaresCharset(fifo));  // returns at once: nobody writes to it
    const std::string device = folder.Path("zero.html");
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    EXPECT_FALSE(PageFileDeclaresCharset(device));
    const std::string dir = folder.Path("dir.html");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    EXPECT_FALSE(PageFileDeclaresCharset(dir));
}

}  // namespace
}  // namespace logic
