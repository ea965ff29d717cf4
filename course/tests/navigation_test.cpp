// Filling the contents tree from the course table and opening the page of a selected node.

#include "course/navigation.h"

#include <gtest/gtest.h>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::RawField;
using test_support::RawRecord;
using test_support::TheoryRecord;

// One node as FillContentsTree should leave it: title and parent's absolute index.
struct Node {
    std::string title;
    int parent;
    bool operator==(const Node&) const = default;
};

// Lists the nodes by absolute index, so a node's position in the result is the number its children
// carry as parent. Top-level nodes have parent -1.
std::vector<Node> Nodes(const ContentsTree& tree) {
    std::vector<Node> nodes;
    for (int i = 0; i < static_cast<int>(tree.Count()); ++i) {
        nodes.push_back({tree.Title(i), tree.Parent(i)});
    }
    return nodes;
}

// Lets a failed comparison print titles and parents instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Node& n) {
    return out << "{" << n.title << ", " << n.parent << "}";
}

// The name also becomes the end of the test's name, so it may hold just letters, digits and
// underscores.
struct FillCase {
    const char* name;
    std::vector<RawRecord> records;  // theory section: abs_ind, level, title, path
    std::vector<Node> expected;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class TreeFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(TreeFill, BuildsTheSectionsTree) {
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf", BuildDbf(CourseRawFields(), GetParam().records)));
    ContentsTree tree;
    // A node from an earlier fill must be gone afterwards: none of the expected lists has it, and
    // for EmptyTable the result must be empty.
    tree.AddTopLevel("left from the last section");
    FillContentsTree(table, kTheory, tree);
    EXPECT_EQ(Nodes(tree), GetParam().expected);
}

// Leaves abs_ind and the path blank, as the expected nodes hold just titles and parents. The level
// is text so that a case can also give a blank one.
RawRecord Row(const char* level, const char* title, char flag = ' ') {
    return TheoryRecord("", level, title, "", flag);
}

// A row's level is the absolute index of its parent, with 0 for top level. In
// PlacesZeroZeroOneOneZero A gets index 0 and B index 1, so B1 and B2 with level 1 go under B, and
// C with level 0 is top level again. A marked row takes up an index like any other: in
// MarkedRowsAreShown C finds its parent B at index 1. An empty or blank title ends the list, so
// rows behind it are left out even when they have titles.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeFill,
    ::testing::Values(
        FillCase{"EmptyTable", {}, {}},
        FillCase{"FirstTitleEmpty", {Row("0", ""), Row("0", "B")}, {}},
        FillCase{"ListEndsAtTheFirstEmptyTitle",
                 {Row("0", "A"), Row("0", "B"), Row("0", ""), Row("0", "D")},
                 {{"A", -1}, {"B", -1}}},
        FillCase{"BlankTitleCountsAsEmpty",
                 {Row("0", "A"), Row("0", "   "), Row("0", "C")},
                 {{"A", -1}}},
        FillCase{"PlacesZeroZeroOneOneZero",
                 {Row("0", "A"), Row("0", "B"), Row("1", "B1"), Row("1", "B2"), Row("0", "C")},
                 {{"A", -1}, {"B", -1}, {"B1", 1}, {"B2", 1}, {"C", -1}}},
        FillCase{
            "ZeroOnTheSecondRowIsTopLevel", {Row("0", "A"), Row("0", "B")}, {{"A", -1}, {"B", -1}}},
        FillCase{"BlankPlaceIsTopLevel", {Row("0", "A"), Row("", "B")}, {{"A", -1}, {"B", -1}}},
        FillCase{"MarkedRowsAreShown",
                 {Row("0", "A"), Row("0", "B", '*'), Row("1", "C")},
                 {{"A", -1}, {"B", -1}, {"C", 1}}},
        FillCase{"DeepNesting",
                 {Row("0", "A"), Row("0", "B"), Row("1", "C"), Row("2", "D")},
                 {{"A", -1}, {"B", -1}, {"C", 1}, {"D", 2}}},
        FillCase{"ChildOfAnEarlierNodeShiftsTheLaterOnes",
                 {Row("0", "A"), Row("0", "B"), Row("1", "B1"), Row("2", "B1a"), Row("2", "B1b"),
                  Row("1", "B2")},
                 {{"A", -1}, {"B", -1}, {"B1", 1}, {"B1a", 2}, {"B1b", 2}, {"B2", 1}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Keeps the table and the tree as members, so a test can look at what a fill left in them after it
// threw.
class TreeFillFailure : public ::testing::Test {
protected:
    // Writes the same file name each time, so a test that calls it again, as the loop over places
    // does, replaces its table.
    void Open(const std::vector<RawRecord>& records,
              const std::vector<RawField>& fields = CourseRawFields()) {
        table.Open(folder.Write("table.dbf", BuildDbf(fields, records)));
    }
    // Declared before the table so that it is destroyed after it: the table goes first, then the
    // directory its file is in.
    ScratchFolder folder;
    Table table;
    ContentsTree tree;
};

TEST_F(TreeFillFailure, APlaceThatNamesNoNodeStopsTheFillKeepingEarlierNodes) {
    // With A at 0 and B at 1, the place 2 is the index the bad row itself would get, the nearest
    // one too high. The others are a negative place and one far past the end.
    for (const char* place : {"-1", "2", "999"}) {
        Open({Row("0", "A"), Row("0", "B"), Row(place, "bad"), Row("0", "D")});
        EXPECT_THROW(FillContentsTree(table, kTheory, tree), TreeError) << place;
        // Holds A and B once on each pass, so nodes from the pass before were cleared, and D
        // behind the bad row was not added.
        EXPECT_EQ(Nodes(tree), (std::vector<Node>{{"A", -1}, {"B", -1}})) << place;
        // The table is left part way through its four rows, neither rewound nor run to its end.
        EXPECT_EQ(table.RecNo(), 2u);
    }
}

TEST_F(TreeFillFailure, ASectionTheTableLacksLeavesTheTreeEmpty) {
    Open({}, {{"ABS_IND", 'N', 3}, {"TEORY", 'C', 10}});
    tree.AddTopLevel("old");
    const std::string message =
        ThrownMessage<TableError>([&] { FillContentsTree(table, kLab, tree); });
    EXPECT_NE(message.find("нет поля «Lab»"), std::string::npos);
    EXPECT_EQ(tree.Count(), 0u);
}

TEST_F(TreeFillFailure, APlaceThatIsNoNumberIsATableError) {
    // The values are abs_ind, level and title, so the "x" stands where a number belongs. A blank
    // there means top level, but text that is no number is an error of the table, not of the tree.
    Open({Row("0", "A"), RawRecord{' ', {"", "x", "B"}}});
    EXPECT_THROW(FillContentsTree(table, kTheory, tree), TableError);
    // A was added before the bad row was read and stays.
    EXPECT_EQ(tree.Count(), 1u);
}

TEST(TreeFillSections, EachSectionReadsItsOwnFields) {
    ScratchFolder folder;
    Table table;
    // Each row holds abs_ind and then level, title and path for the four sections in turn. The
    // theory title is empty in the third row, so that section ends after T1. The stand title is
    // empty in the second, so S2 is not reached. Lab and links have titles in all three rows, and
    // level 1 in the last puts L2 under L1 and D2 under D1.
    table.Open(folder.Write(
        "table.dbf",
        BuildDbf(CourseRawFields(),
                 {RawRecord{' ', {"0", "0", "T0", "", "0", "L0", "", "0", "S0", "", "0", "D0"}},
                  RawRecord{' ', {"1", "0", "T1", "", "0", "L1", "", "0", "", "", "0", "D1"}},
                  RawRecord{' ', {"2", "0", "", "", "1", "L2", "", "", "S2", "", "1", "D2"}}})));
    ContentsTree tree;
    const std::vector<std::pair<std::string, std::vector<Node>>> sections = {
        {kTheory, {{"T0", -1}, {"T1", -1}}},
        {kLab, {{"L0", -1}, {"L1", -1}, {"L2", 1}}},
        {kStand, {{"S0", -1}}},
        {kLinks, {{"D0", -1}, {"D1", -1}, {"D2", 1}}}};
    // One table and one tree serve all four fills, so each must start again at the first row and
    // clear the tree. Without the first, lab would begin where theory stopped and miss L0.
    for (const auto& [key, expected] : sections) {
        FillContentsTree(table, key, tree);
        EXPECT_EQ(Nodes(tree), expected) << key;
    }
    // Depends on links being filled last: its titles never run out, so the end of the table stops
    // the fill and not an empty title.
    EXPECT_TRUE(table.Eof()) << "the links fill ran past the last row";
}

TEST(TreeFillSections, PostsARecordLeftInEditing) {
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf", BuildDbf(CourseRawFields(), {Row("0", "A")})));
    // Neither the changed title nor the new record is posted by the test itself. The fill must
    // still show the change, and the empty new record must not be left in the table.
    table.Edit();
    table.SetField("teory", "A changed");
    table.Append();
    ContentsTree tree;
    FillContentsTree(table, kTheory, tree);
    EXPECT_EQ(Nodes(tree), (std::vector<Node>{{"A changed", -1}}));
    EXPECT_EQ(table.RecordCount(), 1u) << "the appended record left empty is dropped";
}

TEST(PagePaths, WebAddressesAndProgramPaths) {
    // These cases turn on the first four characters, in lower case: httpdocs counts as a web
    // address, while capitals, a leading space or a shorter text do not. IsAbsoluteWebAddress is
    // the stricter check and refuses httpdocs.
    EXPECT_TRUE(IsWebAddress("http://example.org"));
    EXPECT_TRUE(IsWebAddress("https://example.org"));
    EXPECT_TRUE(IsWebAddress("httpdocs\\page.html"));
    EXPECT_FALSE(IsWebAddress("HTTP://example.org"));
    EXPECT_FALSE(IsWebAddress("htt"));
    EXPECT_FALSE(IsWebAddress(" http://x"));
    // Backslashes in the table's path become slashes, and the folder is given with its closing
    // slash.
    EXPECT_EQ(JoinProgramPath("/opt/velorna/", "Info\\lpt\\regs.html"),
              "/opt/velorna/Info/lpt/regs.html");
    EXPECT_EQ(JoinProgramPath("/opt/velorna/", "Info/a.html"), "/opt/velorna/Info/a.html");
}

// Shared by the two tests below; what `expected` answers depends on the function each calls.
struct AddressCase {
    std::string address;
    bool expected;
};

TEST(PagePaths, AbsoluteWebAddressesNameAHost) {
    for (const auto& [address, expected] : std::vector<AddressCase>{
             {"http://example.org", true},
             {"https://example.org/a/b.html?q=1#x", true},
             {"http://user:pw@host:8080/", true},
             {"http://[::1]:8080/", true},
             {"http://localhost", true},
             {"http://", false},
             {"https:///etc/passwd", false},
             {"http://:80/", false},
             {"http://user@/", false},
             {"http://[]/", false},
             {"http:/example.org", false},
             {"http:\\\\example.org", false},
             {"httpfoo/../../../etc/passwd", false},
             {"httpdocs\\x.html", false},
             {"ftp://example.org", false},
         }) {
        EXPECT_EQ(IsAbsoluteWebAddress(address), expected) << address;
    }
}

TEST(PagePaths, RelativeAddressesStayInsideTheFolder) {
    // Following the depth explains the results. In "Info/./lab/../teory/a.html" the folders go 1,
    // 1, 2, 1, 2 and never below 0. In "a/b/../../../x" they go 1, 2, 1, 0, -1, and the step below
    // 0 refuses it whatever comes after. A leading slash adds no step up, since the address is
    // taken as lying under the folder, and "..a" is an ordinary name.
    for (const auto& [address, expected] : std::vector<AddressCase>{
             {"Info\\teory\\intro.html", true},
             {"Info/./lab/../teory/a.html", true},
             {"./Info//a.html", true},
             {"..", false},
             {"..\\..\\..\\..\\..\\etc\\passwd", false},
             {"Info/../../etc/passwd", false},
             {"Info\\..\\..", false},
             {"a/b/../../../x", false},
             {"/etc/passwd", true},
             {"..a/b", true},
         }) {
        EXPECT_EQ(StaysInsideFolder(address), expected) << address;
    }
}

class RecordingSink final : public PageSink {
public:
    void ShowStandNode(int node) override {
        events.push_back("stand node " + std::to_string(node));
    }
    void OpenAddress(const std::string& address) override { events.push_back("open " + address); }
    std::vector<std::string> events;
};

// `shown` and `selected` are the state before the call. The page opens only when they differ, and
// afterwards both must equal `selected`.
struct PageCase {
    const char* name;
    std::string section;
    int shown;
    int selected;
    std::string urlBefore;
    std::vector<std::string> events;
    std::string urlAfter;
    // The error expected, empty for none.
    std::string error = {};
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// abs_ind 0..4; the theory and stand sections' addresses.
const std::vector<RawRecord> kPages = {
    RawRecord{' ', {"0", "0", "T0", "Info\\intro.html", "", "", "", "0", "S0", ""}},
    RawRecord{' ', {"1", "0", "T1", "http://example.org/lpt", "", "", "", "0", "S1", ""}},
    RawRecord{' ', {"2", "0", "T2", "HTTP\\upper.html", "", "", "", "0", "S2", "Info\\s2.html"}},
    RawRecord{' ', {"3", "0", "T3", "httpdocs\\x.html"}},
    RawRecord{' ', {"4", "0", "T4", ""}},
    RawRecord{' ', {"5", "0", "T5", "..\\..\\..\\..\\..\\etc\\passwd"}},
    RawRecord{' ', {"6", "0", "T6", "httpfoo/../../../etc/passwd"}},
    RawRecord{' ', {"7", "0", "T7", "Info\\lab\\..\\.\\teory\\a.html"}},
    RawRecord{' ', {"8", "0", "T8", "Info\\..\\..\\velorna\\Info\\a.html"}},
    RawRecord{' ',
              {"9", "0", "T9",
               "Info\\teory\\a_page_with_a_name_that_fills_the_whole_field_x123456.html"}},
};

// Each case reads the rows of kPages, where abs_ind equals the row's position. Rows from 3 on stop
// after the theory path, so their stand fields are blank.
class PageOpening : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageOpening, ResolvesAndOpens) {
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf", BuildDbf(CourseRawFields(), kPages)));
    const PageCase& c = GetParam();
    PageState state;
    state.programDir = "/opt/velorna/";
    state.currentSection = c.section;
    state.shownIndex = c.shown;
    state.selectedIndex = c.selected;
    state.currentUrl = c.urlBefore;
    RecordingSink sink;
    if (!c.error.empty()) {
        const std::string message =
            ThrownMessage<TableError>([&] { OpenSelectedPage(state, table, sink); });
        std::string expected = c.error;
        expected.replace(expected.find("TABLE"), 5, table.Path());
        EXPECT_EQ(message, expected);
    } else {
        OpenSelectedPage(state, table, sink);
    }
    EXPECT_EQ(sink.events, c.events);
    EXPECT_EQ(state.currentUrl, c.urlAfter);
    EXPECT_EQ(state.shownIndex, c.selected);
    EXPECT_EQ(state.selectedIndex, c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageOpening,
    ::testing::Values(
        PageCase{"RelativePathJoinsWithSlashes",
                 "Teory",
                 4,
                 0,
                 "",
                 {"open /opt/velorna/Info/intro.html"},
                 "/opt/velorna/Info/intro.html"},
        PageCase{"WebAddressUnchanged",
                 "Teory",
                 0,
                 1,
                 "",
                 {"open http://example.org/lpt"},
                 "http://example.org/lpt"},
        PageCase{"CapitalHttpIsRelative",
                 "Teory",
                 0,
                 2,
                 "",
                 {"open /opt/velorna/HTTP/upper.html"},
                 "/opt/velorna/HTTP/upper.html"},
        PageCase{"FolderStartingWithHttpIsRefused",
                 "Teory",
                 0,
                 3,
                 "kept",
                 {},
                 "kept",
                 "Адрес страницы «httpdocs\\x.html» в записи с abs_ind = 3 таблицы «TABLE» "
                 "начинается с «http», но не является веб-адресом вида http://узел/… или "
                 "https://узел/…"},
        PageCase{"ClimbingOutOfTheProgramFolderIsRefused",
                 "Teory",
                 0,
                 5,
                 "kept",
                 {},
                 "kept",
                 "Адрес страницы «..\\..\\..\\..\\..\\etc\\passwd» в записи с abs_ind = 5 "
                 "таблицы «TABLE» ведёт за пределы папки программы"},
        PageCase{"HttpPrefixedRelativePathIsRefused",
                 "Teory",
                 0,
                 6,
                 "kept",
                 {},
                 "kept",
                 "Адрес страницы «httpfoo/../../../etc/passwd» в записи с abs_ind = 6 таблицы "
                 "«TABLE» начинается с «http», но не является веб-адресом вида http://узел/… или "
                 "https://узел/…"},
        PageCase{"StepsBackWithinTheFolderAreKept",
                 "Teory",
                 0,
                 7,
                 "",
                 {"open /opt/velorna/Info/lab/.././teory/a.html"},
                 "/opt/velorna/Info/lab/.././teory/a.html"},
        PageCase{"LeavingTheFolderEvenToComeBackIsRefused",
                 "Teory",
                 0,
                 8,
                 "",
                 {},
                 "",
                 "Адрес страницы «Info\\..\\..\\velorna\\Info\\a.html» в записи с abs_ind = 8 "
                 "таблицы «TABLE» ведёт за пределы папки программы"},
        PageCase{
            "AFullSeventyCharacterPathOpens",
            "Teory",
            0,
            9,
            "",
            {"open "
             "/opt/velorna/Info/teory/a_page_with_a_name_that_fills_the_whole_field_x123456.html"},
            "/opt/velorna/Info/teory/a_page_with_a_name_that_fills_the_whole_field_x123456.html"},
        PageCase{"EmptyAddressReopensTheLastOne",
                 "Teory",
                 0,
                 4,
                 "/opt/velorna/Info/a.html",
                 {"open /opt/velorna/Info/a.html"},
                 "/opt/velorna/Info/a.html"},
        PageCase{"EmptyAddressRightAfterStartOpensNothing", "Teory", 0, 4, "", {}, ""},
        PageCase{"TheShownNodeOpensNothing", "Teory", 0, 0, "x", {}, "x"},
        PageCase{"StandNodeZeroShowsItsPanel", "Stend", 3, 0, "", {"stand node 0"}, ""},
        PageCase{"StandNodeOneShowsItsPanel", "Stend", 0, 1, "u", {"stand node 1", "open u"}, "u"},
        PageCase{"EveryStandNodeIsShownBeforeItsPage",
                 "Stend",
                 0,
                 2,
                 "",
                 {"stand node 2", "open /opt/velorna/Info/s2.html"},
                 "/opt/velorna/Info/s2.html"},
        PageCase{"TheShownIndexStillShowsItsStandPanel", "Stend", 1, 1, "", {"stand node 1"}, ""},
        PageCase{"NoRecordIsAConversionError",
                 "Teory",
                 0,
                 99,
                 "kept",
                 {},
                 "kept",
                 "Не удалось получить адрес страницы как текст: в таблице «TABLE» нет записи с "
                 "abs_ind = 99"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PageSelection, StandPanelsSwitchEvenWhenTheLookupFails) {
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf",
                            BuildDbf(CourseRawFields(), {TheoryRecord("5", "0", "far", "")})));
    PageState state;
    state.currentSection = kStand;
    state.shownIndex = 3;
    RecordingSink sink;
    for (const int node : {1, 0}) {
        EXPECT_THROW(ChangeSelection(state, node, table, sink), TableError);
    }
    EXPECT_EQ(sink.events, (std::vector<std::string>{"stand node 1", "stand node 0"}));
    EXPECT_EQ(state.shownIndex, 0);
}

TEST(PageSelection, MovingThroughTheTreeOpensEachNewNodeOnce) {
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf", BuildDbf(CourseRawFields(), kPages)));
    PageState state;
    state.programDir = "/p/";
    state.currentSection = kTheory;
    RecordingSink sink;
    ChangeSelection(state, 0, table, sink);  // right after start node 0 counts as shown
    EXPECT_TRUE(sink.events.empty());
    ChangeSelection(state, 1, table, sink);
    OpenSelectedPage(state, table, sink);  // the click that follows the selection change
    ChangeSelection(state, 0, table, sink);
    EXPECT_EQ(sink.events,
              (std::vector<std::string>{"open http://example.org/lpt", "open /p/Info/intro.html"}));
    state.currentSection = kStand;  // another section: the index shown last opens no page
    ChangeSelection(state, 0, table, sink);
    EXPECT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events.back(), "stand node 0");
}

}  // namespace
}  // namespace course
