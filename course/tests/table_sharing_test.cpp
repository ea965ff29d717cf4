// Several open copies of one table: shared open, record and header locks, pack exclusion.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ThrownMessage;
using namespace std::chrono_literals;
using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using test_support::HeaderCount;

// Table objects, raw descriptors, a thread and forked processes work on one DBF file at the same
// time, and the tests check that no record is lost and that no copy goes on with stale or replaced
// data. Two Tables in one process can stand for two running programs because flock and open file
// description locks belong to an open file, not to a process. An open table holds a shared lock, a
// pack needs the exclusive one, and a post waits for the lock on its record.
constexpr std::size_t kHeader = 32 + 13 * 32 + 1;
// Record i starts at 449 + 416 * i, so the second one starts at byte 865.
constexpr std::size_t kRecord = 416;

// Post leaves the new record current, which callers that mark it straight afterwards rely on.
void AppendTheory(Table& table, const std::string& index, const std::string& title) {
    table.Append();
    table.SetField("abs_ind", index);
    table.SetField("teory", title);
    table.Post();
}

class TableSharing : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Built from the folder, so it has to stay below it. No file is there yet: the first Open
    // creates it.
    std::string path = folder.Path("table.dbf");
};

TEST_F(TableSharing, PackIsRefusedWhileAnotherCopyHasTheTableOpen) {
    Table first;
    Table second;
    first.Open(path);
    AppendTheory(first, "0", "a");
    first.SetDeleted(true);
    second.Open(path);
    const std::string before = ReadAll(path);
    EXPECT_EQ(ThrownMessage<TableError>([&] { first.Pack(); }),
              "Таблицу «" + path +
                  "» нельзя упаковать: она открыта в другой запущенной копии программы. "
                  "Закройте другую копию и повторите");
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(first.RecordCount(), 1u);

    // The refused copy took its shared lock back: the other copy cannot pack either.
    EXPECT_THROW(second.Pack(), TableError);
    second.Close();
    first.Pack();
    EXPECT_EQ(first.RecordCount(), 0u);
    EXPECT_EQ(HeaderCount(ReadAll(path)), 0u);
}

TEST_F(TableSharing, RefreshSeesTheOtherCopysChanges) {
    Table first;
    Table second;
    first.Open(path);
    AppendTheory(first, "0", "a");
    second.Open(path);
    AppendTheory(second, "1", "b");
    second.First();
    second.Edit();
    second.SetField("teory", "a changed");
    second.Post();
    second.SetDeleted(true);

    // The first copy keeps the count it already had; the other copy's append and edit show up with
    // Refresh.
    EXPECT_EQ(first.RecordCount(), 1u);
    first.Refresh();
    EXPECT_EQ(first.RecordCount(), 2u);
    EXPECT_EQ(first.AsString(0u, 2), "a changed");
    EXPECT_TRUE(first.Deleted(0));
    EXPECT_EQ(first.AsString(1u, 2), "b");
}

TEST_F(TableSharing, AppendsOfTwoCopiesGoOneAfterAnother) {
    Table first;
    Table second;
    first.Open(path);
    second.Open(path);
    AppendTheory(first, "0", "first");
    AppendTheory(second, "1", "second");  // re-reads the count: lands after "first"
    AppendTheory(first, "2", "third");
    EXPECT_EQ(first.RecordCount(), 3u) << "the append brings in the other copy's records";
    EXPECT_EQ(first.RecNo(), 2u);
    EXPECT_EQ(first.AsString(1u, 2), "second");
    const std::string bytes = ReadAll(path);
    // 449 + 3 * 416 + 1 = 1698. Had two appends landed in the same place, the file would be one
    // record shorter, 1282 bytes.
    EXPECT_EQ(bytes.size(), kHeader + 3 * kRecord + 1);
    EXPECT_EQ(HeaderCount(bytes), 3u);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableSharing, EditingTakesWhatTheFileHoldsNow) {
    Table first;
    Table second;
    first.Open(path);
    AppendTheory(first, "0", "a");
    AppendTheory(first, "1", "b");
    second.Open(path);
    first.Go(1);
    first.Edit();
    first.SetField("teory", "b changed");
    first.Post();
    second.Go(1);
    second.Edit();
    // The first copy changed this record after the second had opened the file. If Edit kept the
    // older values, a Post would write them back over that change.
    EXPECT_EQ(second.AsString("teory"), "b changed");
    second.Cancel();
}

// Holds a lock the way another copy does, from its own open file description.
int OpenForeign(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }

TEST_F(TableSharing, APostWaitsForAnotherCopysRecordLock) {
    Table table;
    table.Open(path);
    AppendTheory(table, "0", "a");
    const int foreign = OpenForeign(path);
    // The braces zero the whole structure, which matters because an open file description lock
    // requires l_pid to be 0. The range is record 0 alone, from byte 449.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHeader;
    lock.l_len = kRecord;
    ASSERT_EQ(::fcntl(foreign, F_OFD_SETLK, &lock), 0);
    // Closing the descriptor is what drops the lock; there is no separate unlock.
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        ::close(foreign);
    });
    const auto start = std::chrono::steady_clock::now();
    table.Edit();
    table.SetField("teory", "b");
    table.Post();
    // Less than the full 100 ms, because the clock starts after the thread does and part of its
    // sleep may already be over.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
    release.join();
    // The flag byte and two three-character numbers come before the title, hence offset 7.
    EXPECT_EQ(ReadAll(path).substr(kHeader + 7, 1), "b");
}

TEST_F(TableSharing, OpenWaitsOutAPackAndLandsOnThePackedFile) {
    {
        Table table;
        table.Open(path);
        AppendTheory(table, "0", "old");
    }
    // Another copy packing: it holds the old file exclusively and renames a new one over it.
    const int packer = OpenForeign(path);
    // Succeeds only because the Table above has gone out of scope; its shared lock would make this
    // non-blocking request fail.
    ASSERT_EQ(::flock(packer, LOCK_EX | LOCK_NB), 0);
    std::thread pack([&] {
        std::this_thread::sleep_for(100ms);
        Table writer;
        // The replacement is filled and closed under another name, so the real path does not show
        // it half-written. The rename has to come before the packer's descriptor is closed:
        // releasing the lock first would let the waiting Open carry on with the old file.
        const std::string fresh = folder.Path("fresh.dbf");
        writer.Open(fresh);
        AppendTheory(writer, "0", "packed");
        writer.Close();
        ::rename(fresh.c_str(), path.c_str());
        ::close(packer);
    });
    Table table;
    // A descriptor opened before the rename still leads to the old file, so getting the lock is
    // not enough: Open has to end up on the file that now bears the name.
    table.Open(path);
    pack.join();
    EXPECT_EQ(table.AsString("teory"), "packed");
    // Appended to the replaced file, this record would be missing at the path and the header there
    // would still count 1.
    AppendTheory(table, "1", "next");
    EXPECT_EQ(HeaderCount(ReadAll(path)), 2u);
}

TEST_F(TableSharing, TwoProcessesAppendingLoseNothing) {
    constexpr int kPerProcess = 300;
    {
        // Closed again before the fork, since inherited descriptors would share one open file, and
        // so its locks, between the processes.
        Table table;
        table.Open(path);  // create it before the race
    }
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A failed assertion in a child would not reach the parent's results, so an exception
            // becomes exit status 1. Leaving through _exit skips the fixture's destructors, which
            // belong to the parent.
            int status = 0;
            try {
                Table table;
                table.Open(path);
                for (int i = 0; i < kPerProcess; ++i) {
                    table.Append();
                    table.SetField("teory", "w" + std::to_string(writer) + "-" + std::to_string(i));
                    table.Post();
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Table table;
    table.Open(path);
    ASSERT_EQ(table.RecordCount(), 2u * kPerProcess);
    std::set<std::string> titles;
    // Holds the number expected next from each writer. The title "w1-17" belongs to writer 1 and
    // must be met when next[1] is 17; the two writers may interleave in any way.
    std::vector<int> next(2, 0);
    for (std::size_t i = 0; i < table.RecordCount(); ++i) {
        const std::string title = table.AsString(i, 2);
        titles.insert(title);
        const int writer = title[1] - '0';
        ASSERT_TRUE(writer == 0 || writer == 1) << title;
        EXPECT_EQ(title, "w" + std::to_string(writer) + "-" + std::to_string(next[writer]++))
            << "each writer's records in its own order";
    }
    // A record overwritten or stored twice would leave fewer than 600 different titles.
    EXPECT_EQ(titles.size(), 2u * kPerProcess);
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.size(), kHeader + 2 * kPerProcess * kRecord + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
}

}  // namespace
}  // namespace course
