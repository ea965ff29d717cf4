/*
 * Runs the loading rules over a table of addresses, each with the page that asks and the kind of
 * load. The cases share one set of folders and call MayLoad directly, so neither files nor an
 * engine are needed. A last test covers the state in which no folder is known.
 */
#include "app/logic/page_access.h"

#include <gtest/gtest.h>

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

// Many refusals differ from an allowed address in one detail. "Info2" shares its beginning with
// the course folder but not the slash; "%2E%2E" turns into ".." only after decoding; "%G0" is no
// hex number. "HTTP" in capitals must be refused like "http": if case mattered, it would count as
// an internal scheme and pass. "/opt/velorna/readme.html" lies in no known folder, so its root
// falls back to the course, which lets it read there but not beside itself. The same system file
// is refused as a resource, frame or link and allowed when the program requests it.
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

}  // namespace
}  // namespace logic
