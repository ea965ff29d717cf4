#include "admin/topic_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace admin {
namespace {

using course::test_support::HeaderCount;
using course::test_support::HeaderLength;
using course::test_support::RecordLength;
using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;

// Positions in the list TopicColumns() returns, not field numbers of the table; reordering that
// list means changing these too.
constexpr int kAbsInd = 0;
constexpr int kTeory = 2;
constexpr int kLabLev = 4;

// A course table of theory topics "t0", "t1", ... on a real file.
class TopicEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Create(4); }

    // Leaves the table open on its first record, so each fixture test begins at row 0 with no edit
    // under way. Record i carries "i" in abs_ind and "ti" in teory, so a title tells which record
    // it came from.
    void Create(int records) {
        table_.Open(path_);
        for (int i = 0; i < records; ++i) {
            table_.Append();
            table_.SetField("abs_ind", std::to_string(i));
            table_.SetField("teory", std::string("t").append(std::to_string(i)));
            table_.Post();
        }
        table_.First();
    }

    // The theory titles the file holds, read by a copy of its own.
    std::vector<std::string> FileTitles() const {
        // A second table has no part in the unposted edit of table_, so a change shows up here
        // only once it has reached the file.
        course::Table copy;
        copy.Open(path_);
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < copy.RecordCount(); ++i)
            titles.push_back(copy.AsString(i, copy.FieldIndex("teory")));
        return titles;
    }

    std::vector<std::string> GridTitles() const {
        std::vector<std::string> titles;
        for (int row = 0; row < editor_.RowCount(); ++row)
            titles.push_back(editor_.Text(row, kTeory));
        return titles;
    }

    // Members are built in this order and destroyed in reverse: the path needs the folder, the
    // editor keeps a reference to table_, and the table must be gone before the folder is.
    ScratchFolder folder_;
    std::string path_ = folder_.Path("table.dbf");
    course::Table table_;
    TopicEditor editor_{table_};
};

TEST_F(TopicEditorTest, ColumnsOfTheGrid) {
    const auto& columns = TopicColumns();
    ASSERT_EQ(columns.size(), 13u);
    // A misspelt field name would otherwise show as an empty column, because the editor returns
    // empty text for a field it cannot find.
    for (const TopicColumn& column : columns)
        EXPECT_GE(table_.FieldIndex(column.field), 0) << column.field;
    EXPECT_STREQ(columns[0].title, "Инд.");
    EXPECT_EQ(columns[0].width, 29);
    EXPECT_STREQ(columns[12].title, "Путь к ссылкам");
    EXPECT_EQ(columns[12].width, 287);
    EXPECT_TRUE(editor_.Numeric(kAbsInd));
    EXPECT_FALSE(editor_.Numeric(kTeory));
}

TEST_F(TopicEditorTest, ShowsTheRecordsInFileOrder) {
    EXPECT_EQ(editor_.RowCount(), 4);
    EXPECT_EQ(editor_.CurrentRow(), 0);
    EXPECT_EQ(GridTitles(), (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    EXPECT_EQ(editor_.Text(3, kAbsInd), "3");
}

// Typing changes only the pending record, which the grid already shows. MoveTo commits it, so the
// file changes at that point and not at SetText.
TEST_F(TopicEditorTest, EditIsPostedWhenTheRowIsLeft) {
    editor_.MoveTo(1);
    editor_.SetText(kTeory, "Параллельный порт");
    editor_.SetText(kLabLev, "2");
    EXPECT_TRUE(editor_.Modified());
    EXPECT_EQ(editor_.Text(1, kTeory), "Параллельный порт");
    EXPECT_EQ(FileTitles()[1], "t1") << "not in the file before the row is left";

    editor_.MoveTo(2);
    EXPECT_FALSE(editor_.Editing());
    EXPECT_EQ(editor_.CurrentRow(), 2);
    EXPECT_EQ(FileTitles()[1], "Параллельный порт");
}

TEST_F(TopicEditorTest, CancelRestoresTheRecord) {
    editor_.SetText(kTeory, "другое");
    editor_.Cancel();
    EXPECT_FALSE(editor_.Editing());
    EXPECT_EQ(editor_.Text(0, kTeory), "t0");
    editor_.MoveTo(1);
    EXPECT_EQ(FileTitles()[0], "t0");
}

// SetText compares with the stored text before it starts an edit, so opening a cell and leaving it
// as it was neither posts nor needs a writable table.
TEST_F(TopicEditorTest, TheSameTextBeginsNoEdit) {
    editor_.SetText(kTeory, "t0");
    EXPECT_FALSE(editor_.Editing());
}

TEST_F(TopicEditorTest, RefusedValueStaysToBeMendedAndLeavesTheRecordAsItWas) {
    // Each refused text is kept under its own column. The second refusal finds the first still
    // waiting on the same row, so it adds to the list and does not clear it.
    EXPECT_THROW(editor_.SetText(kTeory, "漢字"), course::TableError);
    EXPECT_THROW(editor_.SetText(kAbsInd, "1000"), course::TableError);
    EXPECT_EQ(editor_.Text(0, kTeory), "漢字");
    EXPECT_EQ(editor_.Text(0, kAbsInd), "1000");
    EXPECT_THROW(editor_.MoveTo(1), course::TableError) << "not left while a value waits";
    EXPECT_THROW(editor_.Post(), course::TableError);
    EXPECT_EQ(editor_.CurrentRow(), 0);
    // "0" equals the stored text, so only the abs_ind entry is dropped. The teory text still
    // waits, and it takes Cancel to clear that one and end the edit.
    editor_.SetText(kAbsInd, "0");  // mended back to the record's value
    EXPECT_EQ(editor_.Text(0, kAbsInd), "0");
    editor_.Cancel();
    EXPECT_EQ(editor_.Text(0, kTeory), "t0");
    EXPECT_FALSE(editor_.Modified());
    editor_.MoveTo(1);
    EXPECT_EQ(FileTitles()[0], "t0");
}

TEST_F(TopicEditorTest, AppendedRecordLandsAtTheEndWhicheverRowWasCurrent) {
    editor_.MoveTo(1);
    editor_.Append();
    EXPECT_TRUE(editor_.Appending());
    EXPECT_EQ(editor_.RowCount(), 5);
    EXPECT_EQ(editor_.CurrentRow(), 4);
    editor_.SetText(kTeory, "новая");
    editor_.MoveTo(0);
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"t0", "t1", "t2", "t3", "новая"}));
    // The count in the header has to grow along with the records, or other readers of the file
    // would miss the new one.
    EXPECT_EQ(HeaderCount(ReadAll(path_)), 5u);
}

TEST_F(TopicEditorTest, EmptyAppendedRecordIsDroppedWhenLeft) {
    const std::string before = ReadAll(path_);
    editor_.MoveTo(3);
    editor_.Append();
    EXPECT_TRUE(editor_.CommitDropsRow());
    // CommitDropsRow() is true for an untouched new row, so this second Append returns at once.
    editor_.Append();  // Down again on the untouched new row: still one new row
    EXPECT_EQ(editor_.RowCount(), 5);
    editor_.MoveTo(3);
    EXPECT_EQ(editor_.RowCount(), 4);
    EXPECT_EQ(editor_.CurrentRow(), 3);
    // Comparing the whole file shows that the dropped row left no trace, neither in the records
    // nor in the header.
    EXPECT_EQ(ReadAll(path_), before);
}

TEST_F(TopicEditorTest, AppendAfterATypedNewRowPostsItFirst) {
    editor_.Append();
    editor_.SetText(kTeory, "первая");
    editor_.Append();
    // Four original records, the typed one now posted, and the new pending row make six.
    EXPECT_EQ(editor_.RowCount(), 6);
    EXPECT_EQ(FileTitles().back(), "первая");
}

TEST_F(TopicEditorTest, MarkIsSetAndTakenBackOnDisk) {
    // A DBF record starts with its deletion flag, '*' for marked and a space for live, so the flag
    // of record n lies at header length + n * record length.
    const auto flagOnDisk = [&](std::size_t record) {
        const std::string bytes = ReadAll(path_);
        return bytes[HeaderLength(bytes) + record * RecordLength(bytes)];
    };
    editor_.MoveTo(2);
    editor_.SetMark(true);
    EXPECT_TRUE(editor_.Marked(2));
    EXPECT_TRUE(editor_.CurrentMarked());
    EXPECT_EQ(flagOnDisk(2), '*');
    EXPECT_EQ(editor_.RowCount(), 4) << "a marked record stays in the grid";

    editor_.SetMark(false);
    EXPECT_FALSE(editor_.Marked(2));
    EXPECT_EQ(flagOnDisk(2), ' ');
}

// The new row is not in the file yet, so there is nothing to mark: SetMark(true) cancels the
// append, typed text included.
TEST_F(TopicEditorTest, MarkingAnAppendedRecordDropsIt) {
    editor_.Append();
    editor_.SetText(kTeory, "лишняя");
    editor_.SetMark(true);
    EXPECT_FALSE(editor_.Editing());
    EXPECT_EQ(editor_.RowCount(), 4);
    EXPECT_EQ(HeaderCount(ReadAll(path_)), 4u);
}

// One packing run: the rows to mark, the row that is current when Pack is called, the titles that
// should remain in order, and the current row afterwards, -1 when no record is left.
struct PackCase {
    const char* what;
    std::vector<int> marked;
    int current;
    std::vector<std::string> kept;
    int currentAfter;
};

class PackTest : public TopicEditorTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackTest, RemovesTheMarkedRecordsFromTheFile) {
    const PackCase& c = GetParam();
    for (int row : c.marked) {
        editor_.MoveTo(row);
        editor_.SetMark(true);
    }
    editor_.MoveTo(c.current);
    // Taken after the marks are on disk, so the comparisons below show only what Pack itself
    // changed.
    const std::string before = ReadAll(path_);
    const std::size_t header = HeaderLength(before);
    const std::size_t record = RecordLength(before);

    editor_.Pack();

    const std::string after = ReadAll(path_);
    // The file must really shrink: header, kept records, and one closing end-of-file byte. With
    // two of four records kept that is header + 2 * record + 1.
    EXPECT_EQ(after.size(), header + c.kept.size() * record + 1);
    EXPECT_EQ(HeaderCount(after), c.kept.size());
    EXPECT_EQ(after.back(), '\x1A');
    // Bytes 1 to 7 are left out of the comparison because a DBF header keeps the update date and
    // the record count there. The count is checked above; the field descriptions from byte 8 on
    // must stay as they were.
    EXPECT_EQ(after.substr(0, 1), before.substr(0, 1));
    EXPECT_EQ(after.substr(8, header - 8), before.substr(8, header - 8)) << "fields unchanged";
    EXPECT_EQ(FileTitles(), c.kept);
    EXPECT_EQ(GridTitles(), c.kept);
    for (int row = 0; row < editor_.RowCount(); ++row) EXPECT_FALSE(editor_.Marked(row));
    EXPECT_EQ(editor_.CurrentRow(), c.currentAfter);
}

// In "some", current row 2 is itself removed, so the position passes to the next kept record, t3,
// which is now row 1. In "last" no record follows, so it falls back to row 2. The case name
// becomes part of the test name, where googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Marks, PackTest,
                         ::testing::Values(PackCase{"none", {}, 2, {"t0", "t1", "t2", "t3"}, 2},
                                           PackCase{"some", {0, 2}, 2, {"t1", "t3"}, 1},
                                           PackCase{"last", {3}, 3, {"t0", "t1", "t2"}, 2},
                                           PackCase{"all", {0, 1, 2, 3}, 1, {}, -1}),
                         [](const auto& param) { return std::string(param.param.what); });

// The edit is on row 0 and the mark on row 1, so the result shows both that the typed text was
// saved and that the marked record went.
TEST_F(TopicEditorTest, PackPostsAnEditFirst) {
    editor_.MoveTo(1);
    editor_.SetMark(true);
    editor_.MoveTo(0);
    editor_.SetText(kTeory, "правка");
    editor_.Pack();
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"правка", "t2", "t3"}));
}

TEST_F(TopicEditorTest, PackIsRefusedWhileAnotherCopyHoldsTheFile) {
    editor_.MoveTo(1);
    editor_.SetMark(true);
    course::Table otherCopy;
    otherCopy.Open(path_);
    const std::string before = ReadAll(path_);

    const std::string message = ThrownMessage<course::TableError>([&] { editor_.Pack(); });
    EXPECT_NE(message.find("открыта в другой запущенной копии программы"), std::string::npos)
        << message;
    EXPECT_EQ(ReadAll(path_), before);
    EXPECT_EQ(editor_.RowCount(), 4);
    EXPECT_TRUE(editor_.Marked(1));
    EXPECT_EQ(editor_.CurrentRow(), 1);

    otherCopy.Close();
    editor_.Pack();
    EXPECT_EQ(FileTitles(), (std::vector<std::string>{"t0", "t2", "t3"}));
}

TEST_F(TopicEditorTest, RefreshShowsAnotherCopysAppends) {
    course::Table otherCopy;
    otherCopy.Open(path_);
    otherCopy.Append();
    otherCopy.SetField("teory", "чужая");
    otherCopy.Post();
    // The editor does not notice records added by others until Refresh re-reads the table.
    EXPECT_EQ(editor_.RowCount(), 4);
    editor_.Refresh();
    EXPECT_EQ(GridTitles().back(), "чужая");
}

TEST_F(TopicEditorTest, NavigatorButtonsFollowThePosition) {
    NavigatorButtons atFirst = editor_.Buttons();
    EXPECT_FALSE(atFirst.first);
    EXPECT_FALSE(atFirst.prior);
    EXPECT_TRUE(atFirst.next);
    EXPECT_TRUE(atFirst.last);
    EXPECT_TRUE(atFirst.insert && atFirst.remove && atFirst.edit && atFirst.refresh);
    EXPECT_FALSE(atFirst.post || atFirst.cancel);

    editor_.MoveTo(3);
    NavigatorButtons atLast = editor_.Buttons();
    EXPECT_TRUE(atLast.first && atLast.prior);
    EXPECT_FALSE(atLast.next || atLast.last);

    // BeginEdit without typing is enough to enable post and cancel; the buttons depend on the
    // editing state, not on whether text changed.
    editor_.BeginEdit();
    NavigatorButtons editing = editor_.Buttons();
    EXPECT_TRUE(editing.post && editing.cancel);
    EXPECT_FALSE(editing.edit);

    editor_.Cancel();
    editor_.Append();
    NavigatorButtons appending = editor_.Buttons();
    EXPECT_TRUE(appending.post && appending.prior);
    // The pending row counts as the last one, so there is nothing after it, while prior leads back
    // to the posted records.
    EXPECT_FALSE(appending.next);
}

TEST(TopicEditorEmpty, OnlyInsertAndRefreshOnAnEmptyTable) {
    ScratchFolder folder;
    course::Table table;
    table.Open(folder.Path("table.dbf"));
    TopicEditor editor(table);
    EXPECT_EQ(editor.RowCount(), 0);
    EXPECT_EQ(editor.CurrentRow(), -1);
    const NavigatorButtons buttons = editor.Buttons();
    EXPECT_TRUE(buttons.insert && buttons.refresh);
    EXPECT_FALSE(buttons.first || buttons.prior || buttons.next || buttons.last || buttons.remove ||
                 buttons.edit || buttons.post || buttons.cancel);
}

// A closed table gives empty answers to queries but an exception to changes, so a window can ask
// for its state before the table is open.
TEST(TopicEditorClosed, NothingOnATableThatIsNotOpen) {
    course::Table table;
    TopicEditor editor(table);
    EXPECT_EQ(editor.RowCount(), 0);
    EXPECT_FALSE(editor.CanModify());
    EXPECT_FALSE(editor.Buttons().refresh);
    EXPECT_THROW(editor.Append(), course::TableError);
}

TEST(TopicEditorReadOnly, RefusesEveryChangeSayingWhy) {
    ScratchFolder folder;
    const std::string path = folder.Path("table.dbf");
    {
        course::Table writable;
        writable.Open(path);
        writable.Append();
        writable.SetField("teory", "тема");
        writable.Post();
        writable.SetDeleted(true);
    }
    course::Table table([](const std::string& file, int flags, unsigned mode) {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(file.c_str(), flags, static_cast<mode_t>(mode));
    });
    table.Open(path);
    TopicEditor editor(table);
    const std::string before = ReadAll(path);

    EXPECT_FALSE(editor.CanModify());
    EXPECT_EQ(editor.ReadOnlyMessage(), "Таблицу тем изменить нельзя: файл «" + path +
                                            "» открыт только для чтения. Нет права на запись "
                                            "в файл.");
    const NavigatorButtons buttons = editor.Buttons();
    EXPECT_FALSE(buttons.insert || buttons.remove || buttons.edit);
    EXPECT_TRUE(buttons.refresh);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"BeginEdit", [&] { editor.BeginEdit(); }},
        {"SetText", [&] { editor.SetText(kTeory, "другая"); }},
        {"Append", [&] { editor.Append(); }},
        {"SetMark", [&] { editor.SetMark(false); }},
        {"Pack", [&] { editor.Pack(); }}};
    for (const auto& [name, change] : changes) {
        EXPECT_EQ(ThrownMessage<course::TableError>([&] { change(); }), editor.ReadOnlyMessage())
            << name;
        EXPECT_FALSE(editor.Editing()) << name;
    }
    EXPECT_EQ(editor.RowCount(), 1);
    EXPECT_TRUE(editor.Marked(0));
    EXPECT_EQ(ReadAll(path), before);
}

}  // namespace
}  // namespace admin
