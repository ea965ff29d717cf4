// Every write of the course table against a failure at each of its system calls in turn: the
// error names the file and the reason, and the file on disk is the old one or the new one whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/file_messages.h"
#include "file_replace/system_calls.h"
#include "file_replace/test_support/injected_fault.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::SystemErrorText;
using file_replace::test_support::InjectedFault;
using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::TheoryRecord;

// The header's date of last update changes with every write and says nothing about the records.
std::string WithoutDate(std::string bytes) {
    // The length is passed because the replacement is made of zero bytes and would otherwise be
    // read as an empty string. Input under four bytes has no full date and comes back as it is.
    if (bytes.size() >= 4) bytes.replace(1, 3, "\0\0\0", 3);
    return bytes;
}

// Bare names, without going into subfolders. The order of a directory listing is unspecified, so
// callers compare the result with at most one expected name.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// One way of writing the table, split in two so that failures are injected into the write alone
// and a retry can repeat it without typing the values again.
struct WriteCase {
    const char* name;
    std::function<void(Table&)> prepare;  // moves and typing: nothing written yet
    std::function<void(Table&)> write;    // the call that writes; run again to retry
};

// googletest finds this by argument lookup and prints the case by its name in failure messages.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteFault : public ::testing::TestWithParam<WriteCase> {
protected:
    // Three theory rows, the middle one marked.
    std::string OldFile() const {
        // The marked row gives Unmark something to clear and Pack something to drop.
        return BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "first", "a.html"),
                                            TheoryRecord("1", "0", "second", "b.html", '*'),
                                            TheoryRecord("2", "0", "third", "c.html")});
    }

    // Opens the old file and runs the case with call `failAt` failing; returns the message of
    // the error, empty when there was none.
    std::string Run(int failAt, Table& table) {
        // Each run starts from the old file again, so nothing an earlier failure did carries over.
        folder.Write("table.dbf", OldFile());
        table.Open(path);
        GetParam().prepare(table);
        // Created after Open and prepare, so that call number 1 is the first one made by the write
        // itself. With failAt 0 nothing fails and the calls are just counted.
        InjectedFault injected(failAt);
        std::string message;
        try {
            GetParam().write(table);
        } catch (const TableError& error) {
            message = error.what();
        }
        // The injector lives until Run returns, so its findings are copied into the fixture for
        // the test to read. The test's own reads and the retry then happen without it.
        struck = injected.Struck();
        struckCall = injected.StruckCall();
        injectedError = injected.Error();
        calls = injected.CallsSeen();
        return message;
    }

    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    bool struck = false;
    std::string struckCall;
    int injectedError = 0;
    int calls = 0;
};

// A first run without a failure gives the expected new file and the number of calls N. Then the
// write is repeated N times, with call 1, 2, up to N failing, and after each run the folder, the
// message and a retry are checked.
TEST_P(WriteFault, LeavesTheOldFileOrTheNewOneWhole) {
    std::string newFile;
    int callCount = 0;
    {
        Table table;
        ASSERT_EQ(Run(0, table), "");
        newFile = WithoutDate(ReadAll(path));
        callCount = calls;
    }
    // Guards against an empty test: with no calls counted the loop below would not run at all, and
    // with equal files the comparison of old and new would prove nothing.
    ASSERT_GT(callCount, 0);
    const std::string oldFile = WithoutDate(OldFile());
    ASSERT_NE(newFile, oldFile);

    for (int failAt = 1; failAt <= callCount; ++failAt) {
        Table table;
        const std::string message = Run(failAt, table);
        // Up to the failing call a run does the same as the counted one, so every number up to
        // callCount must be reached. Otherwise the round would have tested no failure.
        ASSERT_TRUE(struck);
        SCOPED_TRACE("call " + std::to_string(failAt) + " (" + struckCall +
                     ") failed: " + (message.empty() ? "no error" : message));
        const std::string onDisk = WithoutDate(ReadAll(path));
        EXPECT_TRUE(onDisk == oldFile || onDisk == newFile) << "a mix of old and new";
        EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{"table.dbf"})
            << "a temporary file left behind";
        // A failed call need not fail the write. Silence is accepted only if the complete new file
        // is there.
        if (message.empty()) {
            EXPECT_EQ(onDisk, newFile) << "the failure went unreported";
            continue;
        }
        EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << "the file is not named";
        EXPECT_NE(message.find(SystemErrorText(injectedError)), std::string::npos)
            << "the reason is not given";
        // Here the records are already saved, so there is nothing to retry. The rfind from
        // position 0 requires the message to begin with these words.
        if (onDisk == newFile) {
            // Only the date of last update can fail once the records are written.
            EXPECT_EQ(message.rfind("Не удалось записать дату изменения", 0), 0u);
            continue;
        }
        // What failed can be done again once the disk has room.
        if (table.IsOpen()) {
            // A table still open has kept the typed values and its position, so the write call
            // alone must be enough.
            GetParam().write(table);
        } else {
            // A table that the failure closed has lost them, so it is opened again and the moves
            // and typing are repeated before the write.
            table.Open(path);
            GetParam().prepare(table);
            GetParam().write(table);
        }
        EXPECT_EQ(WithoutDate(ReadAll(path)), newFile) << "the retry";
    }
}

// Every case changes the old file, as the test requires: Mark takes row 0, which has no mark,
// Unmark takes row 1, which has one, and Pack drops that row. The name of the case becomes the
// last part of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryWrite, WriteFault,
                         ::testing::Values(WriteCase{"PostInPlace",
                                                     [](Table& table) {
                                                         table.Go(2);
                                                         table.Edit();
                                                         table.SetField("teory",
                                                                        "Третья, исправленная");
                                                         table.SetField("teory_path", "c2.html");
                                                     },
                                                     [](Table& table) { table.Post(); }},
                                           WriteCase{"Append",
                                                     [](Table& table) {
                                                         table.Append();
                                                         table.SetField("abs_ind", "3");
                                                         table.SetField("teory", "Четвёртая");
                                                     },
                                                     [](Table& table) { table.Post(); }},
                                           WriteCase{"Mark", [](Table& table) { table.Go(0); },
                                                     [](Table& table) { table.SetDeleted(true); }},
                                           WriteCase{"Unmark", [](Table& table) { table.Go(1); },
                                                     [](Table& table) { table.SetDeleted(false); }},
                                           WriteCase{"Pack", [](Table&) {},
                                                     [](Table& table) { table.Pack(); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// A new table that cannot be written: no half-made file under the table's name.
TEST(CreateFault, ATableThatCannotBeWrittenIsNotCreated) {
    // Opening a path where no file exists creates the table, so here the injector has to be in
    // place before Open. The first pass counts the calls, as in the test above.
    int callCount = 0;
    {
        ScratchFolder folder;
        InjectedFault counting(0);
        Table table;
        table.Open(folder.Path("table.dbf"));
        callCount = counting.CallsSeen();
    }
    ASSERT_GT(callCount, 0);
    // A new folder for each round: the table must be absent again, and anything left behind
    // belongs to this round's failure.
    for (int failAt = 1; failAt <= callCount; ++failAt) {
        ScratchFolder folder;
        const std::string path = folder.Path("table.dbf");
        Table table;
        InjectedFault fault(failAt);
        std::string message;
        try {
            table.Open(path);
        } catch (const TableError& error) {
            message = error.what();
        }
        SCOPED_TRACE(fault.StruckCall() + ": " + message);
        const std::vector<std::string> entries = FolderEntries(folder.Path(""));
        // A failed call that Open gets over is allowed, but then the table must be open, alone in
        // its folder and have all its fields.
        if (message.empty()) {
            EXPECT_TRUE(table.IsOpen());
            EXPECT_EQ(entries, std::vector<std::string>{"table.dbf"});
            EXPECT_EQ(table.Fields().size(), CourseFields().size());
        } else {
            EXPECT_EQ(message, "Не удалось создать таблицу «" + path +
                                   "»: " + SystemErrorText(fault.Error()));
            // The streamed part is evaluated only when the check fails, that is, when entries has
            // a first element, so front() is not called on an empty list.
            EXPECT_TRUE(entries.empty()) << "left " << entries.front();
        }
    }
}

// Another program removes or replaces the file while the table is open: nothing is written
// into the lost file as if it were saved.
class FileGoneUnderneath : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("table.dbf",
                     BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "a", ""),
                                                  TheoryRecord("1", "0", "b", "", '*')}));
        table.Open(path);
    }
    void ExpectRefused(const std::function<void()>& write, const std::string& notDone) {
        EXPECT_EQ(
            ThrownMessage<TableError>([&] { write(); }),
            "Таблица «" + path + "» " + notDone + ": файл удалён или заменён другой программой");
    }

    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    Table table;
};

// On Linux an unlinked file stays writable through a descriptor that is already open, so a write
// could succeed and vanish at the last close. Each kind of write must therefore be refused, and
// Cancel ends the kept edit before the next kind is tried.
TEST_F(FileGoneUnderneath, RemovedFileTakesNoWrites) {
    ASSERT_EQ(::unlink(path.c_str()), 0);
    table.Edit();
    table.SetField("teory", "changed");
    ExpectRefused([&] { table.Post(); }, "не записана");
    EXPECT_EQ(table.State(), TableState::Edit) << "the typed text is kept";
    table.Cancel();
    table.Append();
    table.SetField("teory", "new");
    ExpectRefused([&] { table.Post(); }, "не записана");
    table.Cancel();
    ExpectRefused([&] { table.SetDeleted(true); }, "не записана");
    ExpectRefused([&] { table.Pack(); }, "не упакована");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing made up in its place";
}

TEST_F(FileGoneUnderneath, ReplacedFileTakesNoWrites) {
    const std::string other =
        folder.Write("other.dbf", BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "x", "")}));
    // The rename puts a different file under the name, while the open table still belongs to the
    // former one. Neither may be written: the replacement is compared byte for byte below.
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    const std::string replacement = ReadAll(path);
    table.Edit();
    table.SetField("teory", "changed");
    ExpectRefused([&] { table.Post(); }, "не записана");
    table.Cancel();
    ExpectRefused([&] { table.Pack(); }, "не упакована");
    EXPECT_EQ(ReadAll(path), replacement);
    // Refresh does not move to the file now under the name: the replacement has one record, and
    // two are still counted.
    table.Refresh();
    EXPECT_EQ(table.RecordCount(), 2u) << "still the file it opened";
}

// Another program writes a table over the open one in place, as `cp new.dbf table.dbf` does.
void OverwriteInPlace(const std::string& path, const std::string& bytes) {
    // Without O_CREAT and with O_TRUNC the same file is emptied and refilled, so its identity does
    // not change and a check for a removed or replaced file cannot notice it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST_F(FileGoneUnderneath, ATableOfOtherFieldsWrittenInPlaceTakesNoWrites) {
    std::vector<test_support::RawField> sixFields = {{"abs_ind", 'N', 3}, {"teory_lev", 'N', 3},
                                                     {"teory", 'C', 20},  {"lab", 'C', 20},
                                                     {"note", 'C', 40},   {"dwnl", 'C', 10}};
    std::vector<test_support::RawRecord> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({' ', {std::to_string(i), "0", "t" + std::to_string(i)}});
    const std::string replacement = BuildDbf(sixFields, rows);
    table.Edit();
    table.SetField("teory", "changed");
    OverwriteInPlace(path, replacement);
    const std::string refused = "Таблица «" + path +
                                "» изменена другой программой: поля в файле уже не те, что были "
                                "при открытии. Изменение не записано: отмените его и откройте "
                                "таблицу заново (кнопка «Обновить данные»)";
    const auto expectRefused = [&](const char* what, const std::function<void()>& write) {
        const std::string message = ThrownMessage<TableError>([&] { write(); });
        EXPECT_NE(message.find(refused), std::string::npos) << what << ": " << message;
        EXPECT_EQ(ReadAll(path), replacement) << what;
    };
    expectRefused("Post", [&] { table.Post(); });
    EXPECT_EQ(table.State(), TableState::Edit) << "the typed text is kept";
    table.Cancel();
    expectRefused("Append", [&] {
        table.Append();
        table.SetField("teory", "new");
        table.Post();
    });
    table.Cancel();
    expectRefused("SetDeleted", [&] { table.SetDeleted(true); });
    expectRefused("Pack", [&] { table.Pack(); });

    table.Refresh();  // opened afresh, the table takes the new fields
    EXPECT_EQ(table.RecordCount(), 6u);
    table.Edit();
    table.SetField("note", "ok");
    table.Post();
    EXPECT_EQ(table.AsString("note"), "ok");
}

// The fields are unchanged and only the count grew from two to four, so this write is accepted.
// The post to record 1 must neither cut the file back to two records nor disturb the added ones,
// which a second table confirms from the disk.
TEST_F(FileGoneUnderneath, MoreRecordsWrittenInPlaceAreTakenInBeforeTheWrite) {
    const std::string replacement = BuildDbf(
        CourseRawFields(), {TheoryRecord("0", "0", "a", ""), TheoryRecord("1", "0", "b", "", '*'),
                            TheoryRecord("2", "0", "c", ""), TheoryRecord("3", "0", "d", "")});
    OverwriteInPlace(path, replacement);
    table.Go(1);
    table.Edit();
    table.SetField("teory_path", "b.html");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 4u) << "the new count is taken in";
    EXPECT_EQ(table.AsString(3u, 2), "d");
    Table reread;
    reread.Open(path);
    ASSERT_EQ(reread.RecordCount(), 4u);
    EXPECT_EQ(reread.AsString(1u, 3), "b.html");
    EXPECT_EQ(reread.AsString(3u, 2), "d");
}

// A real file system of 64 KB, when the test may mount one (as root); skipped otherwise.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "смонтировать маленькую файловую систему может только root";
        disk = folder.Path("disk");
        std::filesystem::create_directory(disk);
        if (::mount("velorna-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
            GTEST_SKIP() << "здесь нет tmpfs: " << std::strerror(errno);
        }
        mounted = true;
        path = disk + "/table.dbf";
    }
    void TearDown() override {
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
    }
    // Fills what room is left, so that the next write that needs a new block fails.
    void FillUp() {
        const std::string filler = disk + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    void MakeRoom() { std::filesystem::remove(disk + "/filler"); }

    static void ExpectWhole(const std::string& bytes, std::size_t records) {
        ASSERT_EQ(bytes.size(), kHeader + records * kRecord + 1);
        EXPECT_EQ(test_support::HeaderCount(bytes), records);
        EXPECT_EQ(bytes.back(), '\x1A');
    }

    // The 32-byte start of a DBF header, 32 bytes for each of the thirteen fields and one
    // terminator: 449.
    static constexpr std::size_t kHeader = 32 + 13 * 32 + 1;
    static constexpr std::size_t kRecord = 416;
    ScratchFolder folder;
    std::string disk;
    std::string path;
    bool mounted = false;
};

TEST_F(SmallDisk, AnAppendOnAFullDiskIsRefusedAndTheTableStaysWhole) {
    Table table;
    table.Open(path);
    FillUp();
    std::size_t appended = 0;
    std::string message;
    // With 4 KB blocks eight records fit in the first one (449 + 8 * 416 + 1 = 3778 bytes), and
    // the ninth (4194) needs a second block and fails. The limit of 1000 cannot be reached on a
    // disk of 64 KB, as that many records take 416000 bytes.
    for (; appended < 1000; ++appended) {
        table.Append();
        table.SetField("teory", "row " + std::to_string(appended));
        try {
            table.Post();
        } catch (const TableError& error) {
            message = error.what();
            break;
        }
    }
    ASSERT_LT(appended, 1000u) << "the disk never filled up";
    EXPECT_EQ(message, "Не удалось добавить запись в таблицу «" + path + "»: на диске нет места");
    ExpectWhole(ReadAll(path), appended);
    // The refused row is not counted: appended was not raised for it, and the table must agree
    // with the file.
    EXPECT_EQ(table.RecordCount(), appended);
    MakeRoom();
    table.Post();  // the typed row was kept
    ExpectWhole(ReadAll(path), appended + 1);
    EXPECT_EQ(table.AsString(appended, 2), "row " + std::to_string(appended));
}

TEST_F(SmallDisk, APackWithNoRoomForTheCopyLeavesTheOldFile) {
    Table table;
    table.Open(path);
    for (int i = 0; i < 40; ++i) {
        table.Append();
        table.SetField("teory", "row " + std::to_string(i));
        table.Post();
    }
    table.Go(0);
    table.SetDeleted(true);
    FillUp();
    const std::string before = ReadAll(path);
    const std::string message = ThrownMessage<TableError>([&] { table.Pack(); });
    EXPECT_NE(message.find("на диске нет места"), std::string::npos) << message;
    EXPECT_EQ(ReadAll(path), before);
    MakeRoom();
    table.Pack();
    ExpectWhole(ReadAll(path), 39);
}

// A network mount whose server is gone fails every call on the open file (sshfs: ENOTCONN).
TEST(ServerGone, WritesAndPacksAreRefusedSayingSoAndTheFileStaysAsItWas) {
    ScratchFolder folder;
    const std::string path = folder.Write(
        "table.dbf",
        BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "first", "a.html"),
                                     TheoryRecord("1", "0", "second", "b.html", '*')}));
    Table table;
    table.Open(path);
    const std::string before = ReadAll(path);
    const file_replace::sys::Calls saved = file_replace::sys::Active();
    file_replace::sys::Active().fstat = [](int, struct stat*) {
        errno = ENOTCONN;
        return -1;
    };
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"не записана",
         [&] {
             table.Go(0);
             table.Edit();
             table.SetField("teory", "changed");
             table.Post();
         }},
        {"не упакована",
         [&] {
             table.Cancel();
             table.Pack();
         }},
    };
    for (const auto& [notDone, write] : writes) {
        try {
            write();
            ADD_FAILURE() << notDone << ": went through";
        } catch (const TableError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Таблица «" + path + "» " + notDone + ": файл недоступен (" +
                          SystemErrorText(ENOTCONN) +
                          "); если папка курса лежит на сервере, проверьте связь с ним");
        }
    }
    file_replace::sys::Active() = saved;
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(FolderEntries(folder.Path("")).size(), 1u);
}

// The share unmounted while a pack asks for the file: what is left at the path is the bare
// mount point, where no table is made.
TEST(ServerGone, ATableGoneWhileOpenIsNotMadeAnew) {
    ScratchFolder folder;
    const std::string path = folder.Write(
        "table.dbf", BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "first", "a.html", '*')}));
    Table table;
    table.Open(path);
    static std::string gone;
    gone = path;
    const file_replace::sys::Calls saved = file_replace::sys::Active();
    file_replace::sys::Active().flock = [](int, int operation) {
        if ((operation & LOCK_EX) != 0) ::unlink(gone.c_str());
        errno = EIO;
        return -1;
    };
    EXPECT_THROW(table.Pack(), TableError);
    file_replace::sys::Active() = saved;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(FolderEntries(folder.Path("")).empty());
}

}  // namespace
}  // namespace course
