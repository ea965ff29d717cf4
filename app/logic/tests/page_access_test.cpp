#include "app/logic/page_access.h"

#include <gtest/gtest.h>

#include <map>

namespace logic {
namespace {

// The second opened folder lies inside the first, so the cases can tell whether the deepest match
// is taken as a page's root. Each name ends in a slash, without which a folder would match
// nothing.
const PageFolders kFolders{"/opt/velorna/Info/", {"/home/u/saved/", "/home/u/saved/deep/"}};
const std::string kCoursePage = "file:///opt/velorna/Info/teory/intro.html";
// Lies in the outer opened folder only, so its root is "/home/u/saved/".
const std::string kOpenedPage = "file:///home/u/saved/page.html";
const std::string kWebPage = "https://example.org/a.html";

// One question to MayLoad with its expected answer. firstParty is the address of the top page and
// is empty when the program itself asks.
struct LoadCase {
    const char* name;
    std::string url;
    std::string firstParty;
    PageLoad load;
    bool allowed;
};

// GoogleTest finds this by the argument's namespace and prints the case name in messages; without
// it the raw bytes of the struct would be shown.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class PageLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PageLoads, FollowTheRules) {
    const LoadCase& c = GetParam();
    EXPECT_EQ(MayLoad(c.url, c.firstParty, c.load, kFolders), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageLoads,
    ::testing::Values(
        // The course page's own files.
        LoadCase{"CoursePicture", "file:///opt/velorna/Info/img/a.png", kCoursePage,
                 PageLoad::Resource, true},
        LoadCase{"CourseFrame", "file:///opt/velorna/Info/lab/a.html", kCoursePage, PageLoad::Frame,
                 true},
        LoadCase{"EscapedCourseName", "file:///opt/velorna/Info/%D0%9F%20a.png", kCoursePage,
                 PageLoad::Resource, true},
        LoadCase{"LocalhostFileHost", "file://localhost/opt/velorna/Info/a.png", kCoursePage,
                 PageLoad::Resource, true},
        // Ways in from a course page.
        LoadCase{"SystemFile", "file:///etc/passwd", kCoursePage, PageLoad::Resource, false},
        LoadCase{"ProgramFolderBesideTheCourse", "file:///opt/velorna/table.txt", kCoursePage,
                 PageLoad::Resource, false},
        LoadCase{"FolderWithTheSamePrefix", "file:///opt/velorna/Info2/a.png", kCoursePage,
                 PageLoad::Resource, false},
        LoadCase{"SystemFileInAFrame", "file:///etc/passwd", kCoursePage, PageLoad::Frame, false},
        LoadCase{"OpenedFolderFromACoursePage", "file:///home/u/saved/a.png", kCoursePage,
                 PageLoad::Resource, false},
        LoadCase{"StepOutLeftInTheAddress", "file:///opt/velorna/Info/../../../etc/passwd",
                 kCoursePage, PageLoad::Resource, false},
        LoadCase{"EscapedStepOut", "file:///opt/velorna/Info/%2E%2E/secret", kCoursePage,
                 PageLoad::Resource, false},
        LoadCase{"EscapedNul", "file:///opt/velorna/Info/a%00.png", kCoursePage, PageLoad::Resource,
                 false},
        LoadCase{"BrokenEscape", "file:///opt/velorna/Info/a%G0.png", kCoursePage,
                 PageLoad::Resource, false},
        LoadCase{"FileOnAnotherHost", "file://server/opt/velorna/Info/a.png", kCoursePage,
                 PageLoad::Resource, false},
        // Ways out from a course page.
        LoadCase{"WebPicture", "http://127.0.0.1:8080/a.png", kCoursePage, PageLoad::Resource,
                 false},
        LoadCase{"WebFrame", "https://example.org/", kCoursePage, PageLoad::Frame, false},
        LoadCase{"WebSocket", "ws://127.0.0.1:8080/", kCoursePage, PageLoad::Resource, false},
        LoadCase{"SecureWebSocket", "wss://example.org/", kCoursePage, PageLoad::Resource, false},
        LoadCase{"Ftp", "ftp://example.org/a", kCoursePage, PageLoad::Resource, false},
        LoadCase{"CapitalScheme", "HTTP://example.org/a.png", kCoursePage, PageLoad::Resource,
                 false},
        // Following links.
        LoadCase{"LinkToTheWeb", kWebPage, kCoursePage, PageLoad::Followed, true},
        LoadCase{"LinkInsideTheCourse", "file:///opt/velorna/Info/lab/a.html", kCoursePage,
                 PageLoad::Followed, true},
        LoadCase{"LinkOutOfTheFolders", "file:///etc/passwd", kCoursePage, PageLoad::Followed,
                 false},
        LoadCase{"LinkToAWebSocket", "ws://example.org/", kCoursePage, PageLoad::Followed, false},
        LoadCase{"ProgramOpensAnyFile", "file:///etc/passwd", "", PageLoad::Requested, true},
        // A page opened from a file: its own folder only.
        LoadCase{"OpenedPageFiles", "file:///home/u/saved/page_files/a.png", kOpenedPage,
                 PageLoad::Resource, true},
        LoadCase{"OpenedPageReadsTheCourse", "file:///opt/velorna/Info/img/a.png", kOpenedPage,
                 PageLoad::Resource, false},
        LoadCase{"OpenedPageReadsAbove", "file:///home/u/secret.txt", kOpenedPage,
                 PageLoad::Resource, false},
        LoadCase{"DeeperOpenedPageKeepsToItsFolder", "file:///home/u/saved/a.png",
                 "file:///home/u/saved/deep/page.html", PageLoad::Resource, false},
        LoadCase{"OpenedPageReachesTheWeb", "https://example.org/a.js", kOpenedPage,
                 PageLoad::Resource, false},
        // Nor a dot-file or a dot-folder below it.
        LoadCase{"OpenedPageReadsADotFolder", "file:///home/u/saved/.ssh/id_rsa", kOpenedPage,
                 PageLoad::Resource, false},
        LoadCase{"OpenedPageReadsADotFile", "file:///home/u/saved/page_files/.netrc", kOpenedPage,
                 PageLoad::Resource, false},
        LoadCase{"OpenedPageFramesADotFile", "file:///home/u/saved/.bash_history", kOpenedPage,
                 PageLoad::Frame, false},
        LoadCase{"OpenedPageLeadsToADotFile", "file:///home/u/saved/.ssh/id_rsa", kOpenedPage,
                 PageLoad::Followed, false},
        LoadCase{"DotInsideANameIsNoDotFile", "file:///home/u/saved/page.files/a.b.png",
                 kOpenedPage, PageLoad::Resource, true},
        LoadCase{"ProgramOpensADotFile", "file:///home/u/saved/.hidden.html", kOpenedPage,
                 PageLoad::Requested, true},
        LoadCase{"HistoryReturnsToAnyPage", "file:///etc/passwd", kOpenedPage, PageLoad::Revisited,
                 true},
        // Other local pages read only the course.
        LoadCase{"OtherLocalPageReadsTheCourse", "file:///opt/velorna/Info/a.png",
                 "file:///opt/velorna/readme.html", PageLoad::Resource, true},
        LoadCase{"OtherLocalPageReadsBeside", "file:///opt/velorna/readme.png",
                 "file:///opt/velorna/readme.html", PageLoad::Resource, false},
        // Pages that are neither web nor file reach nothing.
        LoadCase{"BlankPageReadsAFile", "file:///opt/velorna/Info/a.png", "about:blank",
                 PageLoad::Resource, false},
        LoadCase{"BlankPageReachesTheWeb", "https://example.org/", "about:blank",
                 PageLoad::Resource, false},
        // Web pages keep the engine's rules; the engine's own data stays reachable.
        LoadCase{"WebPageResource", "https://cdn.example.org/a.js", kWebPage, PageLoad::Resource,
                 true},
        LoadCase{"WebPageSocket", "wss://example.org/", kWebPage, PageLoad::Resource, true},
        LoadCase{"InlineData", "data:image/png;base64,AAAA", kCoursePage, PageLoad::Resource,
                 true}),
    [](const auto& param) { return std::string(param.param.name); });

// Guards the empty course folder. Were an empty name taken as a prefix, it would match every path
// and open the whole disk to a local page.
TEST(PageLoads, WithoutACourseFolderALocalPageReadsNothing) {
    const PageFolders none;
    // The root falls back to the empty course folder, which holds nothing.
    EXPECT_FALSE(MayLoad("file:///a.png", "file:///page.html", PageLoad::Resource, none));
    // A link takes the other way, through the list of known folders, and must be refused there
    // too.
    EXPECT_FALSE(MayLoad("file:///a.html", "file:///page.html", PageLoad::Followed, none));
}

TEST(PageLoads, AFolderOpenedInsideADotFolderKeepsItsOwnFiles) {
    const PageFolders folders{"/opt/velorna/Info/", {"/home/u/.cache/page/"}};
    EXPECT_TRUE(MayLoad("file:///home/u/.cache/page/a.png", "file:///home/u/.cache/page/p.html",
                        PageLoad::Resource, folders));
}

// A page's text and what it may name: a web address, or a file by its relative path.
struct NameCase {
    const char* name;
    std::string text;
    std::string named;
    bool expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; }

class PageNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageNames, MatchTheAddressesOfLinks) {
    const NameCase& c = GetParam();
    EXPECT_EQ(PageNamesAddress(c.text, c.named), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageNames,
    ::testing::Values(
        NameCase{"Site", "<a href='http://Example.org'>", "http://example.org/", true},
        NameCase{"PathAndQuery", "<a href=\"https://example.org/a/b?c=1&amp;d=2\">",
                 "https://example.org/a/b?c=1&d=2", true},
        NameCase{"EscapedInTheAddressOnly", "<a href='https://ru.wikipedia.org/wiki/Порт'>",
                 "https://ru.wikipedia.org/wiki/%D0%9F%D0%BE%D1%80%D1%82", true},
        NameCase{"FragmentIsNotSent", "<a href='https://example.org/a'>",
                 "https://example.org/a#part", true},
        NameCase{"OtherHost", "<a href='https://example.org/a'>", "https://evil.example/a", false},
        NameCase{"DataInTheQuery", "<a href='https://example.org/'>",
                 "https://example.org/?d=U0VDUkVU", false},
        NameCase{"DataInThePath", "<a href='https://example.org/'>", "https://example.org/U0VDUkVU",
                 false},
        NameCase{"NoHost", "file:", "file:///a", false}),
    caseName);

class PageFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PageFileNames, MatchTheSpellingsOfAPage) {
    const NameCase& c = GetParam();
    EXPECT_EQ(PageNamesFile(c.text, c.named), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageFileNames,
    ::testing::Values(
        NameCase{"SavedPageFolder", "<img src=\"./page_files/a.png\">", "page_files/a.png", true},
        NameCase{"Utf8", "<img src='Рисунки/порт.png'>", "Рисунки/порт.png", true},
        NameCase{"Escaped", "<img src='my%20picture.png'>", "my picture.png", true},
        NameCase{"EscapedCyrillic", "<a href='%D0%BF.txt'>", "п.txt", true},
        NameCase{"Windows1251", "<img src='\xEF\xEE\xF0\xF2.png'>", "порт.png", true},
        NameCase{"Ampersand", "<a href='a&amp;b.txt'>", "a&b.txt", true},
        NameCase{"BuiltByAScript", "fetch('page_' + 'files/a.txt')", "page_files/a.txt", false},
        NameCase{"AnotherFolder", "<img src='a/b.png'>", "c/b.png", false}),
    caseName);

// A page file's text by path, for the rules that read it.
class PageAccessRules : public ::testing::Test {
protected:
    PageAccessRules()
        : access_([this](const std::string& path) -> std::optional<std::string> {
              ++reads_;
              const auto found = pages_.find(path);
              if (found == pages_.end()) return std::nullopt;
              return found->second;
          }) {
        access_.folders() = kFolders;
    }

    bool show(const std::string& url) { return access_.Decide({url, url, PageLoad::Requested}); }
    bool lead(const std::string& url, bool sendsData = false) {
        return access_.Decide({url, url, PageLoad::Followed, sendsData});
    }

    std::map<std::string, std::string> pages_;
    int reads_ = 0;
    PageAccess access_;
};

TEST_F(PageAccessRules, ARefusedLeadStaysRefusedForTheHistoryUntilTheUserAsksForIt) {
    ASSERT_TRUE(show(kCoursePage));
    EXPECT_FALSE(lead("file:///etc/passwd"));
    EXPECT_TRUE(access_.RefusedLead("file:///etc/passwd"));
    EXPECT_FALSE(access_.Decide({"file:///etc/passwd", "", PageLoad::Revisited}));
    // Other pages come back from the history as before.
    EXPECT_TRUE(access_.Decide({kCoursePage, kCoursePage, PageLoad::Revisited}));
    EXPECT_TRUE(show("file:///etc/passwd"));
    EXPECT_FALSE(access_.RefusedLead("file:///etc/passwd"));
    EXPECT_TRUE(access_.Decide({"file:///etc/passwd", "", PageLoad::Revisited}));
}

TEST_F(PageAccessRules, AnOpenedPageLeadsToTheWebOnlyWhereItsFileNames) {
    pages_["/home/u/saved/page.html"] =
        "<a href='https://example.org/lpt?port=378&amp;x=1'>LPT</a>";
    ASSERT_TRUE(show(kOpenedPage));
    EXPECT_TRUE(lead("https://example.org/lpt?port=378&x=1"));
    ASSERT_TRUE(show(kOpenedPage));
    EXPECT_FALSE(lead("https://example.org/lpt?port=378&x=1&key=U0VDUkVU"));
    EXPECT_FALSE(lead("https://listener.example/"));
    EXPECT_FALSE(lead("https://example.org/lpt?port=378&x=1", true));
    // The web page reached keeps the engine's rules.
    ASSERT_TRUE(show(kWebPage));
    EXPECT_TRUE(lead("https://other.example/?q=1", true));
}

TEST_F(PageAccessRules, AnOpenedPageReadsAndFramesOnlyTheFilesItsFileNames) {
    pages_["/home/u/saved/page.html"] =
        "<iframe src='page_files/frame.html'></iframe><script>fetch('notes.txt')</script>";
    const auto read = [&](const std::string& url, PageLoad load) {
        return access_.Decide({url, kOpenedPage, load});
    };
    EXPECT_TRUE(read("file:///home/u/saved/notes.txt", PageLoad::Read));
    EXPECT_TRUE(read("file:///home/u/saved/page_files/frame.html", PageLoad::Frame));
    EXPECT_TRUE(read(kOpenedPage, PageLoad::Read));
    EXPECT_FALSE(read("file:///home/u/saved/thesis.txt", PageLoad::Read));
    EXPECT_FALSE(read("file:///home/u/saved/thesis.html", PageLoad::Frame));
    // Its pictures, styles and scripts keep to the folder only.
    EXPECT_TRUE(read("file:///home/u/saved/page_files/b.png", PageLoad::Resource));
    // A page deeper in the opened folder names files from either folder.
    pages_["/home/u/saved/sub/b.html"] = "fetch('../notes.txt'); fetch('own.txt')";
    const std::string deeper = "file:///home/u/saved/sub/b.html";
    EXPECT_TRUE(access_.Decide({"file:///home/u/saved/notes.txt", deeper, PageLoad::Read}));
    EXPECT_TRUE(access_.Decide({"file:///home/u/saved/sub/own.txt", deeper, PageLoad::Read}));
    EXPECT_FALSE(access_.Decide({"file:///home/u/saved/sub/other.txt", deeper, PageLoad::Read}));
    EXPECT_EQ(reads_, 2);
    // Course pages read their folder as before, without their file being read.
    const int reads = reads_;
    EXPECT_TRUE(
        access_.Decide({"file:///opt/velorna/Info/lab/data.txt", kCoursePage, PageLoad::Read}));
    EXPECT_EQ(reads_, reads);
}

TEST_F(PageAccessRules, AnOpenedPageThatCannotBeReadLeadsNowhereOnTheWeb) {
    ASSERT_TRUE(show(kOpenedPage));
    EXPECT_FALSE(lead("https://example.org/"));
    EXPECT_EQ(reads_, 1);
}

TEST_F(PageAccessRules, ACoursePageFollowsAnyLinkButSendsNoForm) {
    ASSERT_TRUE(show(kCoursePage));
    EXPECT_TRUE(lead("https://example.org/search?q=lpt"));
    ASSERT_TRUE(show(kCoursePage));
    EXPECT_FALSE(lead("https://example.org/search?q=lpt", true));
    EXPECT_EQ(reads_, 0);
}

}  // namespace
}  // namespace logic
