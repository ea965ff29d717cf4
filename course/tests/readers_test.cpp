// Copies that can only read the table (students) beside one that writes it (the teacher): the
// readers hold no lock, read with few calls, never show a record half written, write nothing,
// and a file system without locks is told apart.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/system_calls.h"
#include "file_replace/test_support/call_log.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ThrownMessage;
namespace sys = file_replace::sys;

using file_replace::test_support::CallLog;
using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::RawRecord;
using test_support::TheoryRecord;

constexpr std::size_t kHeader = 32 + 13 * 32 + 1;
constexpr std::size_t kRecord = 416;

// Opens as a student's copy does: opening for writing is refused for want of the right.
// `flagsSeen` collects the flags of every open.
OpenFunction StudentOpen(std::vector<int>* flagsSeen = nullptr) {
    return [flagsSeen](const std::string& path, int flags, unsigned mode) {
        if (flagsSeen != nullptr) flagsSeen->push_back(flags);
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    };
}

// A course table of `rows` theory rows titled "row <i>".
std::string Rows(int rows) {
    std::vector<RawRecord> records;
    for (int i = 0; i < rows; ++i) {
        records.push_back(TheoryRecord(std::to_string(i), "0", "row " + std::to_string(i), ""));
    }
    return BuildDbf(CourseRawFields(), records);
}

// Descriptors of this process open on `path`.
int DescriptorsOn(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == path) ++count;
    }
    return count;
}

class Readers : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder.Write("table.dbf", Rows(3));
};

TEST_F(Readers, HoldNothingThatHoldsBackTheTeacher) {
    Table student(StudentOpen());
    student.Open(path);
    ASSERT_TRUE(student.ReadOnly());
    EXPECT_EQ(DescriptorsOn(path), 0) << "the reader keeps the file open";

    Table teacher;
    teacher.Open(path);
    teacher.Edit();
    teacher.SetField("teory", "changed");
    teacher.Post();
    teacher.Append();
    teacher.SetField("teory", "added");
    teacher.Post();
    teacher.Go(1);
    teacher.SetDeleted(true);
    teacher.Pack();  // not refused for the reader
    ASSERT_EQ(teacher.RecordCount(), 3u);

    EXPECT_EQ(student.AsString(0u, 2), "row 0") << "not before the refresh";
    student.Refresh();  // the path now names the packed file
    ASSERT_EQ(student.RecordCount(), 3u);
    EXPECT_EQ(student.AsString(0u, 2), "changed");
    EXPECT_EQ(student.AsString(1u, 2), "row 2");
    EXPECT_EQ(student.AsString(2u, 2), "added");
}

TEST_F(Readers, LeaveWhatPacksLeftForTheCopiesThatWrite) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftover = folder.Write("table.dbf.pack-" + std::to_string(gone) + "-0", "x");
    Table student(StudentOpen());
    student.Open(path);
    EXPECT_TRUE(std::filesystem::exists(leftover)) << "a reader cannot know no pack is running";
    Table teacher;
    teacher.Open(path);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// How many calls opening and refreshing take, for a small table and a larger one: the same
// few, whatever the number of records, and nothing but opens, fstat, reads and a test for a
// lock that takes none.
TEST_F(Readers, ReadWithOneOrTwoReadsAndWriteNothing) {
    for (const int rows : {1, 500}) {
        SCOPED_TRACE(rows);
        folder.Write("table.dbf", Rows(rows));
        std::vector<int> opens;
        Table student(StudentOpen(&opens));
        CallLog log;
        student.Open(path);
        EXPECT_EQ(log.Of("pread"), 2) << "a read and the read that confirms it";
        EXPECT_EQ(log.Others({"pread", "fstat"}), (std::map<std::string, int>{{"lock test", 1}}));
        ASSERT_EQ(opens.size(), 2u);
        EXPECT_EQ(opens[0] & O_ACCMODE, O_RDWR);
        EXPECT_EQ(opens[1] & O_ACCMODE, O_RDONLY);
        for (const int flags : opens) EXPECT_EQ(flags & (O_CREAT | O_TMPFILE | O_TRUNC), 0);

        log.Reset();
        opens.clear();
        student.Refresh();
        EXPECT_EQ(log.Of("pread"), 1) << "nothing changed: what was read before confirms it";
        EXPECT_EQ(opens.size(), 1u);
        EXPECT_EQ(log.Others({"pread", "fstat"}), (std::map<std::string, int>{}));

        {
            Table teacher;
            teacher.Open(path);
            teacher.Edit();
            teacher.SetField("teory", "changed");
            teacher.Post();
        }
        log.Reset();
        student.Refresh();
        EXPECT_EQ(log.Of("pread"), 2);
        EXPECT_EQ(log.Others({"pread", "fstat"}), (std::map<std::string, int>{{"lock test", 1}}));
        EXPECT_EQ(student.AsString(0u, 2), "changed");
        EXPECT_EQ(ReadAll(path).size(), kHeader + rows * kRecord + 1);

        Table teacher;
        log.Reset();
        teacher.Open(path);
        EXPECT_EQ(log.Of("pread"), 1) << "a copy that writes reads under its lock, once";
    }
}

// Each read brings in record 1 old, new, or half of each, as another copy posting it meanwhile
// would leave it; the reader shows the record two reads in a row agree on with no write lock
// held between them.
struct TornCase {
    const char* name;
    std::string reads;  // per read: 'o' old, 'n' new, 't' torn
    const char* shown;
    int readsTaken;
    int lockedUntil = 0;  // another copy holds the record's write lock up to this read
};

void PrintTo(const TornCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kNewTitle = "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN";

class TornRecord : public ::testing::TestWithParam<TornCase> {};

TEST_P(TornRecord, IsNeverShown) {
    ScratchFolder folder;
    const std::string path = folder.Write("table.dbf", Rows(3));
    // The new record: every character field filled, so that a half-written one shows.
    std::string fresh(kRecord, 'N');
    fresh[0] = ' ';
    const std::string old = ReadAll(path).substr(kHeader + kRecord, kRecord);
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock recordLock {};
    recordLock.l_type = F_WRLCK;
    recordLock.l_whence = SEEK_SET;
    recordLock.l_start = static_cast<off_t>(kHeader + kRecord);
    recordLock.l_len = static_cast<off_t>(kRecord);
    if (GetParam().lockedUntil > 0) {
        ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &recordLock), 0);
    }
    CallLog log;
    log.afterRead = [&](int n, char* data, std::size_t size, off_t offset) {
        if (n == GetParam().lockedUntil) {
            recordLock.l_type = F_UNLCK;
            ::fcntl(writer, F_OFD_SETLK, &recordLock);
        }
        const char state = GetParam().reads.at(static_cast<std::size_t>(n - 1));
        const std::size_t at = kHeader + kRecord - static_cast<std::size_t>(offset);
        ASSERT_LE(at + kRecord, size);
        if (state == 'n') std::memcpy(data + at, fresh.data(), kRecord);
        if (state == 't') std::memcpy(data + at + kRecord / 2, fresh.data(), kRecord / 2);
        if (state == 'o') std::memcpy(data + at, old.data(), kRecord);
    };
    Table student(StudentOpen());
    student.Open(path);
    const bool isNew = GetParam().shown != std::string("row 1");
    EXPECT_EQ(student.AsString(1u, 2), GetParam().shown);
    EXPECT_EQ(student.AsString(1u, 12), isNew ? std::string(70, 'N') : "") << "the last field";
    EXPECT_EQ(log.Of("pread"), GetParam().readsTaken);
    ::close(writer);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, TornRecord,
    ::testing::Values(TornCase{"Unchanged", "oo", "row 1", 2},
                      TornCase{"TornThenWritten", "tnn", kNewTitle, 3},
                      TornCase{"TornOnTheConfirmingRead", "otnn", kNewTitle, 4},
                      TornCase{"WrittenBetweenTheReads", "onn", kNewTitle, 3},
                      TornCase{"WriterHeldUpHalfway", "ttnn", kNewTitle, 4, 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Readers, WaitOutAReadRefusedForAnotherCopysLock) {
    CallLog log;
    log.blockedReads = 2;
    Table student(StudentOpen());
    student.Open(path);
    EXPECT_EQ(student.RecordCount(), 3u);
    EXPECT_EQ(log.Of("pread"), 4);
}

// A network file system's client may report the size the file had before an append, for the
// descriptor it gave out and for the next few opens.
TEST_F(Readers, ReadAnAppendWhoseSizeTheFileSystemReportsLate) {
    int opens = 0;
    Table student([&opens](const std::string& file, int flags, unsigned mode) {
        ++opens;
        return StudentOpen()(file, flags, mode);
    });
    student.Open(path);
    {
        Table teacher;
        teacher.Open(path);
        teacher.Append();
        teacher.SetField("teory", "row 3");
        teacher.Post();
    }
    CallLog log;
    const int staleUntil = opens + 3;
    log.readsEndAt = [&] {
        return opens < staleUntil ? kHeader + 3 * kRecord + 1 : std::string::npos;
    };
    student.Refresh();
    ASSERT_EQ(student.RecordCount(), 4u);
    EXPECT_EQ(student.AsString(3u, 2), "row 3");
    EXPECT_EQ(opens, staleUntil) << "each short read opens the path anew";
}

TEST_F(Readers, RefuseATableThatStaysShorterThanItsHeaderSays) {
    std::filesystem::resize_file(path, kHeader + kRecord);
    Table student(StudentOpen());
    const std::string refusal = ThrownMessage<TableError>([&] { student.Open(path); });
    EXPECT_NE(refusal.find("записей по заголовку: 3, а в файле помещается: 1"), std::string::npos)
        << refusal;
}

// Through a network client a table that a pack is putting in place may be missing for a moment.
TEST_F(Readers, WaitOutATableMissingForAMomentAndSayWhenItIsGone) {
    int missing = 0;
    Table student([&missing](const std::string& file, int flags, unsigned mode) {
        if (missing > 0) {
            --missing;
            errno = ENOENT;
            return -1;
        }
        return StudentOpen()(file, flags, mode);
    });
    student.Open(path);
    missing = 3;
    student.Refresh();
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(student.RecordCount(), 3u);

    std::filesystem::remove(path);
    const std::string refusal = ThrownMessage<TableError>([&] { student.Refresh(); });
    EXPECT_NE(refusal.find("не найдена"), std::string::npos) << refusal;
}

// A course folder on a file system mounted read-only (as root; skipped otherwise).
class ReadOnlyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "монтировать может только root";
        std::filesystem::create_directory(disk);
        if (::mount("velorna-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) {
            GTEST_SKIP() << "нет tmpfs: " << std::strerror(errno);
        }
        mounted = true;
        table = disk + "/table.dbf";
        std::ofstream(table, std::ios::binary) << Rows(2);
        std::ofstream(disk + "/table.dbf.new-1-0", std::ios::binary) << "x";  // no such process
        ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        before = Entries();
    }
    void TearDown() override {
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
    }
    std::map<std::string, std::string> Entries() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            entries[entry.path().filename().string()] = ReadAll(entry.path().string());
        }
        return entries;
    }

    ScratchFolder folder;
    std::string disk = folder.Path("disk");
    std::string table;
    bool mounted = false;
    std::map<std::string, std::string> before;
};

TEST_F(ReadOnlyFolder, TheTableReadsAndNothingThereChanges) {
    Table t;
    t.Open(table);
    EXPECT_TRUE(t.ReadOnly());
    EXPECT_EQ(t.ReadOnlyReason(), "Файл лежит на носителе, доступном только для чтения.");
    EXPECT_EQ(t.RecordCount(), 2u);
    t.Refresh();
    EXPECT_THROW(t.Pack(), TableError);
    t.Close();
    EXPECT_EQ(Entries(), before);
}

TEST_F(ReadOnlyFolder, AMissingTableIsReportedNotCreated) {
    const std::string missing = disk + "/other.dbf";
    Table t;
    EXPECT_EQ(ThrownMessage<TableError>([&] { t.Open(missing); }),
              "Таблица курса «" + missing + "» не найдена: папка «" + disk +
                  "/» доступна только для чтения, и новая таблица в ней не создаётся");
    EXPECT_EQ(Entries(), before);
}

// A share mounted without locks: the lock calls fail with the errno of the case.
class NoLocks : public ::testing::TestWithParam<int> {
protected:
    ScratchFolder folder;
    std::string path = folder.Write("table.dbf", Rows(2));
};

TEST_P(NoLocks, OpenReadsOnlyAndSaysWhy) {
    Table teacher;
    {
        CallLog log;
        log.failLocks = GetParam();
        teacher.Open(path);
    }
    EXPECT_TRUE(teacher.ReadOnly());
    EXPECT_EQ(teacher.ReadOnlyReason(),
              "Папка с таблицей не поддерживает блокировки файлов (так бывает с сетевой папкой, "
              "подключённой без них), а без блокировок изменения другой копии программы могут "
              "затереть друг друга.");
    EXPECT_EQ(teacher.RecordCount(), 2u);
    EXPECT_EQ(ThrownMessage<TableError>([&] { teacher.Edit(); }),
              "Таблица «" + path + "» открыта только для чтения. " + teacher.ReadOnlyReason());
    EXPECT_EQ(DescriptorsOn(path), 0);
}

TEST_P(NoLocks, AWriteOnceTheLocksFailIsRefusedAndChangesNothing) {
    Table teacher;
    teacher.Open(path);
    teacher.Edit();
    teacher.SetField("teory", "edited");
    const std::string before = ReadAll(path);
    const std::string refused = "Изменение таблицы «" + path +
                                "» не записано: папка с ней не поддерживает блокировки файлов (" +
                                (GetParam() == ENOLCK ? "система не может заблокировать файл"
                                                      : "операция не поддерживается") +
                                "), а без блокировок записать его безопасно нельзя";
    CallLog log;
    log.failLocks = GetParam();
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"Post", [&] { teacher.Post(); }},
        {"Append",
         [&] {
             teacher.Cancel();
             teacher.Append();
             teacher.SetField("teory", "added");
             teacher.Post();
         }},
        {"SetDeleted",
         [&] {
             teacher.Cancel();
             teacher.SetDeleted(true);
         }},
        {"Pack", [&] { teacher.Pack(); }}};
    for (const auto& [name, write] : writes) {
        EXPECT_EQ(ThrownMessage<TableError>([&] { write(); }), refused) << name;
        EXPECT_EQ(ReadAll(path), before) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, NoLocks, ::testing::Values(ENOLCK, EOPNOTSUPP),
                         [](const auto& param) {
                             return std::string(param.param == ENOLCK ? "ENOLCK" : "EOPNOTSUPP");
                         });

}  // namespace
}  // namespace course
