// What the path of the course table leads to: devices and FIFOs, links, and the files a pack
// that was cut short leaves beside the table.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/system_calls.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ThrownMessage;
namespace sys = file_replace::sys;

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::TheoryRecord;

// Sets up tables behind awkward paths in a scratch folder, runs Open and Pack on them, and checks
// the outcome in the folder itself: its names, the table's bytes, owner, group and mode. Refusals
// are compared by their full message. Cases that need another user or a sudden death run in a
// forked child, whose exit status or signal tells the parent how it went. That child changes only
// its own ids and its own copy of the system call table, so the parent goes on unaffected.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The middle row is marked deleted, so a pack takes the count from 3 to 2; a test that still finds
// 3 knows that no pack took place.
std::string ThreeRows() {
    return BuildDbf(CourseRawFields(),
                    {TheoryRecord("0", "0", "a", ""), TheoryRecord("1", "0", "b", "", '*'),
                     TheoryRecord("2", "0", "c", "")});
}

// An open function for Table that refuses the right to write but lets reading through to the real
// open, so that the read-only fallback can be tested even as root, whom file modes do not stop.
int RefuseWriting(const std::string& path, int flags, unsigned mode) {
    if ((flags & O_ACCMODE) != O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

struct SpecialFile {
    const char* name;
    bool readOnly;  // the table falls back to opening for reading only
    // Creates the file in the test's own scratch folder if it needs one, and returns the path to
    // open.
    std::function<std::string(const ScratchFolder&)> make;
};

void PrintTo(const SpecialFile& c, std::ostream* out) { *out << c.name; }

class NotARegularFile : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(NotARegularFile, IsRefusedWithoutWaitingOnIt) {
    ScratchFolder folder;
    const std::string path = GetParam().make(folder);
    Table table = GetParam().readOnly ? Table(RefuseWriting) : Table();
    auto opening = std::async(std::launch::async,
                              [&] { return ThrownMessage<TableError>([&] { table.Open(path); }); });
    if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the blocked open go, so that the test ends.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        opening.wait();
        if (writer >= 0) ::close(writer);
        FAIL() << "Open waited on " << GetParam().name;
    }
    EXPECT_EQ(opening.get(),
              "Не удалось открыть таблицу: «" + path + "» не является обычным файлом");
    EXPECT_FALSE(table.IsOpen());
}

std::string Fifo(const ScratchFolder& folder) {
    const std::string path = folder.Path("table.dbf");
    if (::mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo");
    return path;
}

std::string LinkToDevZero(const ScratchFolder& folder) {
    const std::string path = folder.Path("table.dbf");
    std::filesystem::create_symlink("/dev/zero", path);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotARegularFile,
    ::testing::Values(SpecialFile{"Fifo", false, Fifo}, SpecialFile{"FifoForReading", true, Fifo},
                      SpecialFile{"DevZero", false,
                                  [](const ScratchFolder&) { return "/dev/zero"; }},
                      SpecialFile{"LinkToDevZero", true, LinkToDevZero}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TableSize, AFileTooLargeForACourseTableIsRefused) {
    ScratchFolder folder;
    const std::string path = folder.Write("table.dbf", BuildDbf(CourseRawFields(), {}));
    ASSERT_EQ(::truncate(path.c_str(), 300 << 20), 0);  // sparse: no room taken
    Table table;
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.Open(path); }),
              "Таблица «" + path +
                  "» слишком велика для таблицы курса: 300 МБ, а допускается не больше 256 МБ");
    EXPECT_FALSE(table.IsOpen());
}

class Links : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(Links, PackThroughASymlinkPacksTheFileItLeadsTo) {
    std::filesystem::create_directory(folder.Path("shared"));
    std::filesystem::create_directory(folder.Path("Info"));
    const std::string real = folder.Write("shared/table.dbf", ThreeRows());
    const std::string link = folder.Path("Info/table.dbf");
    std::filesystem::create_symlink("../shared/table.dbf", link);
    Table table;
    table.Open(link);
    table.Pack();
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(test_support::HeaderCount(ReadAll(real)), 2u) << "the shared file is packed";
    EXPECT_EQ(Entries(folder.Path("shared")), std::set<std::string>{"table.dbf"});
    EXPECT_EQ(Entries(folder.Path("Info")), std::set<std::string>{"table.dbf"});

    table.Edit();
    table.SetField("teory", "after");
    table.Post();
    Table shared;
    shared.Open(real);
    EXPECT_EQ(shared.AsString("teory"), "after") << "edits after the pack reach the shared file";
}

TEST_F(Links, PackKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "отдать файл другому пользователю может только root";
    const std::string path = folder.Write("table.dbf", ThreeRows());
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Table table;
    table.Open(path);
    table.Pack();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(table.RecordCount(), 2u);
}

// As the installed course is set up: the table root's, writable by a group of teachers.
TEST_F(Links, ATeacherOfTheTablesGroupPacksItAndTheGroupKeepsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "стать другим пользователем может только root";
    constexpr uid_t kTeacher = 4321;
    constexpr gid_t kTeachers = 8765;
    std::filesystem::create_directory(folder.Path("Info"));
    const std::string info = folder.Path("Info");
    ASSERT_EQ(::chmod(folder.Path("").c_str(), 0755), 0);
    ASSERT_EQ(::chown(info.c_str(), 0, kTeachers), 0);
    ASSERT_EQ(::chmod(info.c_str(), 02775), 0);
    const std::string path = folder.Write("Info/table.dbf", ThreeRows());
    ASSERT_EQ(::chown(path.c_str(), 0, kTeachers), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {kTeachers};
        if (::setgroups(1, groups) != 0 || ::setgid(kTeachers + 1) != 0 || ::setuid(kTeacher) != 0)
            ::_exit(2);
        try {
            Table table;
            table.Open(path);
            table.Pack();
        } catch (const TableError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the teacher's pack failed";
    struct stat packed {};
    ASSERT_EQ(::stat(path.c_str(), &packed), 0);
    EXPECT_EQ(packed.st_gid, kTeachers);
    EXPECT_EQ(packed.st_mode & 07777, 0664u);
    EXPECT_EQ(test_support::HeaderCount(ReadAll(path)), 2u);
}

TEST_F(Links, ATableWithAnotherHardLinkIsNotPacked) {
    const std::string path = folder.Write("table.dbf", ThreeRows());
    ASSERT_EQ(::link(path.c_str(), folder.Path("copy.dbf").c_str()), 0);
    const std::string before = ReadAll(path);
    Table table;
    table.Open(path);
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.Pack(); }),
              "Таблицу «" + path +
                  "» нельзя упаковать: у её файла есть другие имена (жёстких ссылок: 2), а "
                  "упакованная копия заменила бы только одно из них, и по остальным осталась "
                  "бы прежняя таблица. Оставьте файлу одно имя и повторите");
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(table.RecordCount(), 3u);
    table.Edit();  // still open and writable
    table.SetField("teory", "x");
    table.Post();
    EXPECT_EQ(ReadAll(folder.Path("copy.dbf")), ReadAll(path));
}

// A process id that is no longer running.
pid_t GonePid() {
    const pid_t pid = ::fork();
    // The child leaves by _exit, so it runs no destructors or exit handlers inherited from the
    // test. Reaping it matters too, since a zombie still counts as an existing process.
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Two of the six files go: pack- and new- followed by the id of a process that is gone. The other
// four each miss one condition: the process is running, there is no process id, the name belongs
// to another table, or something follows the final number.
TEST(Leftovers, OpenRemovesThoseOfCopiesThatAreGoneAndNothingElse) {
    ScratchFolder folder;
    const std::string path = folder.Write("table.dbf", ThreeRows());
    const std::string gone = std::to_string(GonePid());
    // The parent of the test process is sure to be a running process other than this one.
    const std::string running = std::to_string(::getppid());
    for (const std::string& name :
         {"table.dbf.pack-" + gone + "-0", "table.dbf.new-" + gone + "-3",
          "table.dbf.pack-" + running + "-1", std::string("table.dbf.pack-notes"),
          "other.dbf.pack-" + gone + "-0", "table.dbf.pack-" + gone + "-0.txt"})
        folder.Write(name, "x");
    Table table;
    table.Open(path);
    EXPECT_EQ(Entries(folder.Path("")),
              (std::set<std::string>{"table.dbf", "table.dbf.pack-" + running + "-1",
                                     "table.dbf.pack-notes", "other.dbf.pack-" + gone + "-0",
                                     "table.dbf.pack-" + gone + "-0.txt"}));
}

// A copy killed in the middle of a pack, at the system call `at`: the table is the old one
// whole, and after the next open nothing of the pack is left.
struct KillCase {
    const char* name;
    bool unnamedFiles;  // the file system makes O_TMPFILE files
    void (*arm)();      // makes the call of the pack kill the process
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledPack : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledPack, LeavesNothingBehindAfterTheNextOpen) {
    ScratchFolder folder;
    const std::string path = folder.Write("table.dbf", ThreeRows());
    const std::string before = ReadAll(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The type is spelled out because the variable may be given a different lambda below.
        OpenFunction open = OpenFunction([](const std::string& p, int flags, unsigned mode) {
            return ::open(p.c_str(), flags, static_cast<mode_t>(mode));
        });
        if (!GetParam().unnamedFiles) {
            open = [](const std::string& p, int flags, unsigned mode) {
                // O_TMPFILE includes the O_DIRECTORY bit, so testing for a non-zero result would
                // also catch plain opens of a folder. EOPNOTSUPP is the error of a file system
                // without unnamed files.
                if ((flags & O_TMPFILE) == O_TMPFILE) {
                    errno = EOPNOTSUPP;
                    return -1;
                }
                return ::open(p.c_str(), flags, static_cast<mode_t>(mode));
            };
        }
        Table table(open);
        table.Open(path);
        // Armed after Open, so that the call that kills is one made by Pack. If Pack got past it,
        // the child would exit with 0 and the WIFSIGNALED check would fail.
        GetParam().arm();
        table.Pack();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copy was not killed";
    EXPECT_EQ(ReadAll(path), before);
    Table table;
    // The child has been reaped by now, so its id in a leftover's name counts as gone and this
    // Open may remove the file.
    table.Open(path);
    EXPECT_EQ(Entries(folder.Path("")), std::set<std::string>{"table.dbf"});
    table.Pack();
    EXPECT_EQ(table.RecordCount(), 2u);
}

// SIGKILL cannot be caught, so no destructor or cleanup of the pack runs. The return only
// satisfies the signature.
void KillAtFsync() {
    sys::Active().fsync = [](int) -> int { return ::kill(::getpid(), SIGKILL); };
}

// The latest point at which the old table is still in place: the new file must already have a
// name, even if it began without one, because rename works on names.
void KillAtRename() {
    sys::Active().rename = [](const char*, const char*) -> int {
        return ::kill(::getpid(), SIGKILL);
    };
}

// Both ways of making the new file are cut at both calls. A file still unnamed vanishes with its
// process, while a named one stays until the next Open clears it.
INSTANTIATE_TEST_SUITE_P(Calls, KilledPack,
                         ::testing::Values(KillCase{"UnnamedAtFsync", true, KillAtFsync},
                                           KillCase{"UnnamedAtRename", true, KillAtRename},
                                           KillCase{"NamedAtFsync", false, KillAtFsync},
                                           KillCase{"NamedAtRename", false, KillAtRename}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace course
