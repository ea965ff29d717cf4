// The call counter the table tests share: what it counts, what it fails, the calls put back.

#include "file_replace/test_support/call_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "file_replace/system_calls.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using test_support::CallLog;
using test_support::ScratchFolder;

class CallLogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(fd, 0); }
    void TearDown() override { ::close(fd); }

    ScratchFolder folder;
    int fd = ::open(folder.Write("file", "abcd").c_str(), O_RDWR);
};

TEST_F(CallLogTest, CountsByNameAndPutsTheCallsBack) {
    const sys::Calls before = sys::Active();
    {
        CallLog log;
        char byte = 0;
        struct flock probe {};
        probe.l_type = F_RDLCK;
        EXPECT_EQ(sys::Active().pread(fd, &byte, 1, 0), 1);
        EXPECT_EQ(sys::Active().pread(fd, &byte, 1, 1), 1);
        EXPECT_EQ(sys::Active().lock(fd, F_OFD_GETLK, &probe), 0);
        EXPECT_EQ(sys::Active().fsync(fd), 0);
        EXPECT_EQ(log.Of("pread"), 2);
        EXPECT_EQ(log.Others({"pread"}),
                  (std::map<std::string, int>{{"fsync", 1}, {"lock test", 1}}));
        log.Reset();
        EXPECT_EQ(log.Of("pread"), 0);
    }
    EXPECT_EQ(sys::Active().pread, before.pread);
    EXPECT_EQ(sys::Active().lock, before.lock);
}

TEST_F(CallLogTest, FailsTheLocksOnlyAndRefusesAsManyReadsAsAsked) {
    CallLog log;
    log.failLocks = ENOLCK;
    log.blockedReads = 1;
    EXPECT_EQ(sys::Active().flock(fd, LOCK_SH | LOCK_NB), -1);
    EXPECT_EQ(errno, ENOLCK);
    char bytes[4] = {};
    EXPECT_EQ(sys::Active().pread(fd, bytes, 4, 0), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(sys::Active().pread(fd, bytes, 4, 0), 4);
    EXPECT_EQ(sys::Active().pwrite(fd, "x", 1, 0), 1);
}

TEST_F(CallLogTest, LetsATestChangeWhatAReadBroughtIn) {
    CallLog log;
    log.afterRead = [](int n, char* data, std::size_t, off_t) {
        if (n == 2) data[0] = 'z';
    };
    char bytes[4] = {};
    ASSERT_EQ(sys::Active().pread(fd, bytes, 4, 0), 4);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    ASSERT_EQ(sys::Active().pread(fd, bytes, 4, 0), 4);
    EXPECT_EQ(std::string(bytes, 4), "zbcd");
}

}  // namespace
}  // namespace file_replace
