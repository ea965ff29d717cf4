// Creating, editing, appending, marking and packing, checked against the bytes on disk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <functional>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::HeaderCount;
using test_support::HeaderLength;
using test_support::RecordLength;
using test_support::TheoryRecord;

// Tables are created, edited, marked and packed here, and the file is then read back raw, so a
// mistake in writing cannot be masked by the reading side. Changes pass through a buffer: Edit or
// Append opens it, SetField fills it, Post writes it and Cancel drops it. Failures are brought
// about from outside, by a cap on file size or by an open function handed to the Table, and the
// tests then compare the old bytes with what is left on disk.
constexpr std::size_t kHeader = 32 + 13 * 32 + 1;
// Offsets used below, within a record: byte 0 is the deletion flag, 1 to 3 abs_ind, 4 to 6
// teory_lev, 7 to 36 teory, and teory_path starts at 37.
constexpr std::size_t kRecord = 416;

// The header keeps its date in three bytes. tm_year already counts from 1900, as the file does, so
// 2024 is 124 in both; tm_mon counts from zero and needs the 1. The unsigned casts keep years from
// 2028 on, stored as 128 and more, from comparing as negative.
void ExpectToday(const std::string& bytes) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), local.tm_year);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), local.tm_mon + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), local.tm_mday);
}

// The size is asserted first because back() on an empty string is undefined. ASSERT_EQ leaves just
// this helper, so the calling test goes on after a failure. With two records the size is 449 + 832
// + 1 = 1282.
void ExpectWellFormed(const std::string& bytes, std::size_t records) {
    ASSERT_EQ(bytes.size(), kHeader + records * kRecord + 1);
    EXPECT_EQ(HeaderCount(bytes), records);
    EXPECT_EQ(bytes.back(), '\x1A');
}

// A file that ends early gives a shorter string rather than an error, so callers that care check
// the size separately.
std::string RecordBytes(const std::string& file, std::size_t i) {
    return file.substr(kHeader + i * kRecord, kRecord);
}

// Nothing is opened here: a test calls Open itself and can first decide what lies at the path.
class TableWriting : public ::testing::Test {
protected:
    void AppendTheory(const std::string& index, const std::string& title) {
        table.Append();
        table.SetField("abs_ind", index);
        table.SetField("teory", title);
        table.Post();
    }
    // Reads by record number, so the cursor stays where it was, and marked records are listed with
    // the live ones.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < table.RecordCount(); ++i)
            titles.push_back(table.AsString(i, 2));
        return titles;
    }

    // Has to stay first: the path is built from it, and it must outlive the table, which is
    // destroyed before it.
    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    Table table;
};

TEST_F(TableWriting, AMissingFileIsCreatedWithTheCourseFields) {
    table.Open(path);
    EXPECT_EQ(table.RecordCount(), 0u);
    EXPECT_FALSE(table.ReadOnly());
    const std::string bytes = ReadAll(path);
    ExpectWellFormed(bytes, 0);
    // The version byte of a dBASE III table without a memo file.
    EXPECT_EQ(bytes[0], 0x03);
    ExpectToday(bytes);
    EXPECT_EQ(HeaderLength(bytes), kHeader);
    EXPECT_EQ(RecordLength(bytes), kRecord);
    EXPECT_EQ(bytes[29], 0x65) << "language driver: CP866";
    // The terminator after the last descriptor is also the header's last byte, at offset 448.
    EXPECT_EQ(bytes[kHeader - 1], 0x0D);
    const auto& fields = CourseFields();
    ASSERT_EQ(fields.size(), 13u);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Descriptor i starts at 32 + 32 * i. Inside it the name begins at 0 and is padded with
        // zero bytes, the type is at 11, the length at 16 and the number of decimals at 17.
        const std::string d = bytes.substr(32 + 32 * i, 32);
        EXPECT_EQ(d.substr(0, d.find('\0')), fields[i].name);
        EXPECT_EQ(d[11], fields[i].type);
        EXPECT_EQ(static_cast<unsigned char>(d[16]), fields[i].length);
        EXPECT_EQ(d[17], 0);
        // The fixture's field list is compared as well, so its names and order have to agree with
        // those the Table creates.
        EXPECT_EQ(table.FieldIndex(CourseRawFields()[i].name), static_cast<int>(i));
    }
    std::vector<std::string> folderEntries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        folderEntries.push_back(entry.path().filename());
    EXPECT_EQ(folderEntries, std::vector<std::string>{"table.dbf"}) << "no temporary left";
}

TEST_F(TableWriting, AppendWritesTheRecordAtTheEndInDbaseLayout) {
    table.Open(path);
    table.Append();
    EXPECT_EQ(table.State(), TableState::Insert);
    table.SetField("abs_ind", "5");
    table.SetField("Teory", "Порт LPT");
    table.SetField("teory_path", "Info\\lpt.html");
    table.Post();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecNo(), 0u);

    const std::string bytes = ReadAll(path);
    ExpectWellFormed(bytes, 1);
    ExpectToday(bytes);
    const std::string record = RecordBytes(bytes, 0);
    EXPECT_EQ(record.substr(0, 7), "   5   ") << "flag, N right-aligned, blank N";
    // Padding is counted after conversion: the title is 8 bytes in CP866 and needs 22 blanks to
    // fill 30, although the same text takes 12 bytes in UTF-8.
    EXPECT_EQ(record.substr(7, 30), "\x8F\xAE\xE0\xE2 LPT" + std::string(22, ' '));
    EXPECT_EQ(record.substr(37, 13), "Info\\lpt.html");

    // Opened while the first Table still has the file open, which shared access allows, so the
    // values come from disk and not from the writer's memory.
    Table reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.AsString("teory"), "Порт LPT");
    EXPECT_EQ(reopened.AsInteger("abs_ind"), 5);
}

TEST_F(TableWriting, ANewRecordAlwaysGoesAfterTheLastWhicheverWasCurrent) {
    table.Open(path);
    AppendTheory("0", "a");
    AppendTheory("1", "b");
    // Takes the cursor off the last record; an append placed after the current record would give
    // a, c, b.
    table.First();
    AppendTheory("2", "c");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(table.RecNo(), 2u);
    ExpectWellFormed(ReadAll(path), 3);
}

TEST_F(TableWriting, EditPostsInPlaceAndCancelDrops) {
    table.Open(path);
    AppendTheory("0", "a");
    AppendTheory("1", "b");
    const std::string before = ReadAll(path);
    table.First();
    table.Edit();
    table.SetField("teory", "changed");
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.AsString("teory"), "changed") << "the current record reads the buffer";
    EXPECT_EQ(table.AsString(0u, 2), "changed");
    EXPECT_EQ(ReadAll(path), before) << "nothing written before Post";
    table.Post();
    const std::string after = ReadAll(path);
    ExpectWellFormed(after, 2);
    EXPECT_EQ(RecordBytes(after, 0).substr(7, 7), "changed");
    // A post in place must leave the neighbouring record as it was, byte for byte.
    EXPECT_EQ(RecordBytes(after, 1), RecordBytes(before, 1));

    table.Edit();
    table.SetField("teory", "dropped");
    table.Cancel();
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.AsString("teory"), "changed");
    // The edit changed the buffer alone, so after Cancel the disk is as the last Post left it.
    EXPECT_EQ(ReadAll(path), after);
}

TEST_F(TableWriting, MovingAwayPostsAModifiedRecordAndDropsAnUntouchedAppend) {
    table.Open(path);
    AppendTheory("0", "a");
    table.Append();
    table.First();  // the untouched new record is dropped
    EXPECT_EQ(table.RecordCount(), 1u);
    EXPECT_EQ(table.RecNo(), 0u);
    table.Append();
    table.SetField("teory", "typed");
    table.First();  // and a typed one is posted
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "typed"}));
    table.Edit();
    table.SetField("teory", "edited");
    // The pending edit is posted before the cursor moves, so the text lands in record 0 and not in
    // the one Next arrives at.
    table.Next();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"edited", "typed"}));
    ExpectWellFormed(ReadAll(path), 2);
}

TEST_F(TableWriting, EditOnAnEmptyTableAppends) {
    table.Open(path);
    // There is no record to edit, so the call begins a new one and the state is Insert.
    table.Edit();
    EXPECT_EQ(table.State(), TableState::Insert);
}

// The name becomes part of the test's name, where googletest accepts letters, digits and
// underscores, so it is kept apart from the text being tried.
struct RefusedValue {
    const char* name;
    const char* field;
    std::string text;
    std::string message;
};

// googletest finds this by argument-dependent lookup and prints the text instead of the
// structure's raw bytes.
void PrintTo(const RefusedValue& c, std::ostream* out) { *out << c.text; }

class TableValueRefusal : public TableWriting,
                          public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(TableValueRefusal, LeavesTheBufferAsItWas) {
    table.Open(path);
    table.Append();
    table.SetField("teory", "kept");
    table.SetField("abs_ind", "7");
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.SetField(GetParam().field, GetParam().text); }),
              GetParam().message);
    EXPECT_EQ(table.AsString("teory"), "kept");
    EXPECT_EQ(table.AsInteger("abs_ind"), 7);
}

// The lengths sit just past the limits: 31 characters for a field of 30, and "1000" and "-100"
// with four characters for a width of 3, since the sign takes a place too. "1.5" is a number but
// the field has no decimals, so it gets a message of its own. The messages give field names in
// capitals although the cases pass them in lower case.
INSTANTIATE_TEST_SUITE_P(
    Values, TableValueRefusal,
    ::testing::Values(
        RefusedValue{"TextTooLong", "teory", std::string(31, 'x'),
                     "Текст поля «TEORY» не помещается: поле вмещает знаков не больше 30, а в "
                     "тексте их 31"},
        RefusedValue{"OutsideCp866", "teory", "5 €",
                     "Поле «TEORY»: Символ «€» (U+20AC) нельзя записать в кодировке CP866"},
        RefusedValue{"NotANumber", "abs_ind", "пять",
                     "«пять» — не число; поле «ABS_IND» принимает только числа"},
        RefusedValue{"NumberTooWide", "abs_ind", "1000",
                     "Число 1000 не помещается в поле «ABS_IND» (ширина поля: 3)"},
        RefusedValue{"NegativeTooWide", "abs_ind", "-100",
                     "Число -100 не помещается в поле «ABS_IND» (ширина поля: 3)"},
        RefusedValue{"Fraction", "abs_ind", "1.5", "Поле «ABS_IND» принимает только целые числа"},
        RefusedValue{"TwoNumbers", "abs_ind", "1 2",
                     "«1 2» — не число; поле «ABS_IND» принимает только числа"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TableWriting, NumbersAreStoredInTheirCanonicalForm) {
    table.Open(path);
    // Width is judged on the canonical form, not on what was typed: "12.0" has four characters but
    // is stored as " 12". "-99" fills the field exactly. Empty input stays blank and does not
    // become 0, while "-0" loses its sign.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7", "  7"},   {" 42 ", " 42"}, {"007", "  7"}, {"+3", "  3"},
        {"-99", "-99"}, {"", "   "},     {"-0", "  0"},  {"12.0", " 12"}};
    for (const auto& [typed, stored] : cases) {
        table.Append();
        table.SetField("abs_ind", typed);
        table.SetField("teory", "x");
        table.Post();
        // Skips the flag byte and takes the three characters of abs_ind.
        EXPECT_EQ(RecordBytes(ReadAll(path), table.RecNo()).substr(1, 3), stored) << typed;
    }
}

TEST_F(TableWriting, SetFieldOutsideAnEditIsRefused) {
    table.Open(path);
    AppendTheory("0", "a");
    // The helper's Post has returned the table to Browse, so there is no open buffer to change or
    // to post.
    EXPECT_THROW(table.SetField("teory", "b"), TableError);
    EXPECT_THROW(table.Post(), TableError);
    EXPECT_EQ(table.AsString("teory"), "a");
}

TEST_F(TableWriting, TheDeletionMarkIsSetAndTakenBackOnDisk) {
    table.Open(path);
    AppendTheory("0", "a");
    AppendTheory("1", "b");
    table.First();
    // The mark goes to disk at once, with no Edit or Post around it.
    table.SetDeleted(true);
    EXPECT_TRUE(table.Deleted());
    std::string bytes = ReadAll(path);
    ExpectWellFormed(bytes, 2);
    EXPECT_EQ(RecordBytes(bytes, 0)[0], '*');
    EXPECT_EQ(RecordBytes(bytes, 1)[0], ' ');
    // Reads the file again, so the next check sees the stored mark and not a remembered one.
    table.Refresh();
    EXPECT_TRUE(table.Deleted(0));
    table.SetDeleted(false);
    EXPECT_EQ(RecordBytes(ReadAll(path), 0)[0], ' ');
    EXPECT_FALSE(table.Deleted());
}

TEST_F(TableWriting, MarkingARecordBeingInsertedDropsIt) {
    table.Open(path);
    AppendTheory("0", "a");
    table.Append();
    table.SetField("teory", "new");
    // The new record is not on disk yet, so there is nothing to mark: the typed values are thrown
    // away instead.
    table.SetDeleted(true);
    EXPECT_EQ(table.State(), TableState::Browse);
    EXPECT_EQ(table.RecordCount(), 1u);
    // The mark must not slip onto "a", the record that is current once the new one is gone.
    EXPECT_FALSE(table.Deleted());
}

TEST_F(TableWriting, MarkingOnAnEmptyTableIsAnError) {
    table.Open(path);
    // Reading an empty table gives empty values, but marking needs a current record and throws.
    EXPECT_THROW(table.SetDeleted(true), TableError);
}

// One pack: the marks before it, the record that was current, and the titles and position expected
// afterwards.
struct PackCase {
    const char* name;
    std::string marks;  // one character per record: '*' marked
    std::size_t current;
    std::vector<std::string> kept;
    // Equals the number of kept records before the old position, held to the last record. With "
    // ** " and record 3 current, only "a" is kept before it, so the answer is 1. A removed current
    // record gives way to the next kept one, or to the last when none follows, and an emptied
    // table gives 0.
    std::size_t currentAfter;
};

void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

class TablePack : public TableWriting, public ::testing::WithParamInterface<PackCase> {};

TEST_P(TablePack, RemovesExactlyTheMarkedRecords) {
    table.Open(path);
    const PackCase& c = GetParam();
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
        // Titles run a, b, c by position, which lets the kept list show exactly which records
        // went.
        AppendTheory(std::to_string(i), std::string(1, static_cast<char>('a' + i)));
        // Works on the record just appended, which is still current after its Post.
        if (c.marks[i] == '*') table.SetDeleted(true);
    }
    // The loop leaves the cursor on the last record, so the case's own position is set here.
    table.Go(c.current);
    table.Pack();
    EXPECT_EQ(Titles(), c.kept);
    ExpectWellFormed(ReadAll(path), c.kept.size());
    ExpectToday(ReadAll(path));
    EXPECT_EQ(table.RecNo(), c.currentAfter);
    for (std::size_t i = 0; i < table.RecordCount(); ++i) EXPECT_FALSE(table.Deleted(i));

    Table reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.RecordCount(), c.kept.size());
    AppendTheory("9", "after");  // the packed table takes new records
    // Proves that the table moved over to the packed file: had it gone on writing to the replaced
    // one, the file at the path would not have grown.
    ExpectWellFormed(ReadAll(path), c.kept.size() + 1);
}

// The cases cover no marks, a kept current record, a removed one with a kept record after it, a
// removed one at the end, and a table left empty.
INSTANTIATE_TEST_SUITE_P(Marks, TablePack,
                         ::testing::Values(PackCase{"None", "    ", 2, {"a", "b", "c", "d"}, 2},
                                           PackCase{"Some", " ** ", 3, {"a", "d"}, 1},
                                           PackCase{"CurrentMarked", " ** ", 1, {"a", "d"}, 1},
                                           PackCase{"LastMarked", "   *", 3, {"a", "b", "c"}, 2},
                                           PackCase{"All", "****", 0, {}, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Caps the size of files this process may write, as a full disk would.
class FileSizeCap {
public:
    // The limit holds for the whole process, so an object of this class should live just around
    // the call that is meant to fail.
    explicit FileSizeCap(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Beyond the limit the system sends SIGXFSZ, which by default ends the process. Ignored,
        // it lets write fail with EFBIG, an error the Table can report.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        // Lowers the soft limit alone. The hard one stays as it was, so the destructor can raise
        // the soft limit again without special rights.
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy's destructor would lift the cap while the original was still meant to hold it.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(TableWriting, AnAppendThatCannotBeWrittenLeavesTheFileWhole) {
    table.Open(path);
    AppendTheory("0", "a");
    AppendTheory("1", "b");
    const std::string before = ReadAll(path);
    table.Append();
    table.SetField("teory", "c");
    {
        const FileSizeCap cap(before.size() + 100);  // the record is cut after 100 bytes
        EXPECT_EQ(ThrownMessage<TableError>([&] { table.Post(); }),
                  "Не удалось добавить запись в таблицу «" + path + "»: файл слишком велик");
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(table.State(), TableState::Insert) << "the typed record can be posted again";
    table.Post();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b", "c"}));
    ExpectWellFormed(ReadAll(path), 3);
}

TEST_F(TableWriting, PackKeepsTheFileMode) {
    table.Open(path);
    AppendTheory("0", "a");
    table.SetDeleted(true);
    // Under the common umask of 022 a new file gets 0644 at most, so 0664 is found afterwards only
    // if the pack carries the mode over.
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    table.Pack();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0664u);
}

TEST_F(TableWriting, AForeignFileIsPackedWithItsLayoutAndLanguageByte) {
    test_support::RawTableOptions options;
    options.language = 0;
    folder.Write(
        "table.dbf",
        BuildDbf(CourseRawFields(),
                 {TheoryRecord("0", "0", "a", ""), TheoryRecord("1", "0", "b", "", '*')}, options));
    table.Open(path);
    table.Pack();
    const std::string bytes = ReadAll(path);
    ExpectWellFormed(bytes, 1);
    EXPECT_EQ(bytes[29], 0) << "no language byte, as the file had";
    EXPECT_EQ(bytes.substr(32, 7), std::string("abs_ind")) << "field names as they were";
}

// Opens through ::open, except where `fail` says to fail with an errno.
OpenFunction FailingOpen(std::function<int(const std::string&, int)> fail) {
    // The function given returns an errno, or 0 to let the real open go ahead. It is captured by
    // copy because the Table calls it long after this function has returned.
    return [fail](const std::string& path, int flags, unsigned mode) {
        if (const int error = fail(path, flags)) {
            // Follows the contract of ::open: the reason goes in errno and -1 is returned.
            errno = error;
            return -1;
        }
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    };
}

// The packed copy: named beside the table, or made unnamed in its folder.
bool IsPackCopy(const std::string& path, int flags) {
    // O_TMPFILE includes the O_DIRECTORY bit, so testing for any common bit would also match an
    // ordinary open of a folder. The whole mask has to be compared.
    return path.find(".pack-") != std::string::npos || (flags & O_TMPFILE) == O_TMPFILE;
}

TEST_F(TableWriting, AFailedPackLeavesTheOldFileWholeAndTheTableOpen) {
    const auto check = [&](OpenFunction open, const std::string& messagePart) {
        SCOPED_TRACE(messagePart);
        ScratchFolder own;
        const std::string file = own.Path("table.dbf");
        Table().Open(file);  // created as usual: only the pack goes through `open`
        Table t(std::move(open));
        t.Open(file);
        for (const char* title : {"a", "b", "c"}) {
            t.Append();
            t.SetField("teory", title);
            t.Post();
        }
        t.Go(1);
        t.SetDeleted(true);
        const std::string before = ReadAll(file);
        const std::string message = ThrownMessage<TableError>([&] { t.Pack(); });
        EXPECT_EQ(message.rfind("Не удалось упаковать таблицу «" + file + "»: ", 0), 0u) << message;
        EXPECT_NE(message.find(messagePart), std::string::npos) << message;
        EXPECT_NE(message.find("Прежний файл цел"), std::string::npos) << message;
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own.Path("")),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary left";
        EXPECT_TRUE(t.IsOpen());
        EXPECT_EQ(t.RecordCount(), 3u);
        t.Append();  // still writable, still shared
        t.SetField("teory", "d");
        t.Post();
        EXPECT_EQ(HeaderCount(ReadAll(file)), 4u);
        Table other;
        other.Open(file);
        EXPECT_THROW(other.Pack(), TableError) << "the first copy still holds its shared lock";
    };
    check(FailingOpen(
              [](const std::string& p, int flags) { return IsPackCopy(p, flags) ? ENOSPC : 0; }),
          "не удалось создать временный файл");
    // A packed copy that cannot be written: the descriptor is the table's folder, opened for
    // reading only.
    check(
        [](const std::string& p, int flags, unsigned mode) {
            if (IsPackCopy(p, flags)) {
                const std::string tableFolder = p.substr(0, p.rfind('/') + 1);
                return ::open(tableFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            return ::open(p.c_str(), flags, static_cast<mode_t>(mode));
        },
        "не удалось записать временный файл");
}

class ReadOnlyTable : public TableWriting {
protected:
    // Refuses opens that ask for writing and lets reading ones through, so the Table has to fall
    // back to reading. Taking away permission bits would not do the same for root, whom they do
    // not stop. The file is written beforehand because this Table could not create it.
    void OpenWithWriteRefused(int error) {
        folder.Write("table.dbf", BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "a", ""),
                                                               TheoryRecord("1", "0", "b", "")}));
        readOnly = std::make_unique<Table>(FailingOpen([error](const std::string&, int flags) {
            // O_RDONLY is zero and cannot be tested as a bit, so the access mode is masked out and
            // compared.
            return (flags & O_ACCMODE) == O_RDONLY ? 0 : error;
        }));
        readOnly->Open(path);
    }
    // Made anew on each call, since the open function is passed to the constructor. The fixture's
    // own table stays closed in these tests.
    std::unique_ptr<Table> readOnly;
};

TEST_F(ReadOnlyTable, OpensForReadingAndSaysWhy) {
    const std::vector<std::pair<int, std::string>> reasons = {
        {EACCES, "Нет права на запись в файл."},
        {EROFS, "Файл лежит на носителе, доступном только для чтения."},
        {EPERM, "Файл защищён от изменений."}};
    for (const auto& [error, reason] : reasons) {
        OpenWithWriteRefused(error);
        EXPECT_TRUE(readOnly->ReadOnly());
        EXPECT_EQ(readOnly->ReadOnlyReason(), reason);
        EXPECT_EQ(readOnly->RecordCount(), 2u);
        // Lookup works as usual: the refusal concerns writing alone.
        EXPECT_EQ(readOnly->Lookup("abs_ind", 1, "teory"), "b");
    }
}

TEST_F(ReadOnlyTable, RefusesEveryChangeAndChangesNothing) {
    OpenWithWriteRefused(EACCES);
    const std::string before = ReadAll(path);
    const std::string expected =
        "Таблица «" + path + "» открыта только для чтения. Нет права на запись в файл.";
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"Edit", [&] { readOnly->Edit(); }},
        {"Append", [&] { readOnly->Append(); }},
        {"SetField", [&] { readOnly->SetField("teory", "x"); }},
        {"Post", [&] { readOnly->Post(); }},
        {"SetDeleted", [&] { readOnly->SetDeleted(true); }},
        {"Pack", [&] { readOnly->Pack(); }}};
    for (const auto& [name, change] : changes) {
        EXPECT_EQ(ThrownMessage<TableError>([&] { change(); }), expected) << name;
        EXPECT_EQ(readOnly->State(), TableState::Browse) << name;
    }
    readOnly->Refresh();
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(TableWriting, ReopeningAWritableFileClearsTheReadOnlyState) {
    int calls = 0;
    Table t([&calls](const std::string& p, int flags, unsigned mode) {
        // The counter is on the left of the test, so it grows with every open. Just the first one
        // is refused, and only if it asks for reading and writing; the fallback to reading gets
        // through.
        if (calls++ == 0 && (flags & O_ACCMODE) == O_RDWR) {
            errno = EACCES;
            return -1;
        }
        return ::open(p.c_str(), flags, static_cast<mode_t>(mode));
    });
    table.Open(path);  // creates the file
    t.Open(path);
    EXPECT_TRUE(t.ReadOnly());
    // Opened again without a Close in between. This time the read-write open succeeds, and the old
    // reason must go together with the flag.
    t.Open(path);
    EXPECT_FALSE(t.ReadOnly());
    EXPECT_EQ(t.ReadOnlyReason(), "");
}

}  // namespace
}  // namespace course
