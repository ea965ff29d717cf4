// The fault helper the file tests share: what a failed call leaves, and the calls put back.

#include "file_replace/test_support/injected_fault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "file_replace/system_calls.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using file_replace::test_support::ScratchFolder;
using test_support::InjectedFault;

TEST(InjectedFault, AFailedWritePutsAllButTheLastByteOnDisk) {
    ScratchFolder folder;
    const std::string path = folder.Write("file", "");
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    {
        InjectedFault fault(1);
        EXPECT_EQ(sys::Active().pwrite(fd, "abcd", 4, 0), -1);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(fault.StruckCall(), "pwrite");
    }
    EXPECT_EQ(file_replace::test_support::ReadAll(path), "abc");
    ::close(fd);
}

TEST(InjectedFault, AFailedCloseStillReleasesTheDescriptor) {
    ScratchFolder folder;
    const int fd = ::open(folder.Write("file", "").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    InjectedFault fault(1);
    EXPECT_EQ(sys::Active().close(fd), -1);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is still open";
    EXPECT_EQ(errno, EBADF);
}

TEST(InjectedFault, OnlyTheCallOfItsNumberFailsAndTheCallsArePutBack) {
    ScratchFolder folder;
    const std::string from = folder.Write("a", "x");
    const sys::Calls before = sys::Active();
    {
        InjectedFault fault(2);
        EXPECT_EQ(sys::Active().access(from.c_str(), F_OK), 0);
        EXPECT_EQ(sys::Active().rename(from.c_str(), folder.Path("b").c_str()), -1);
        EXPECT_EQ(fault.StruckCall(), "rename");
        EXPECT_EQ(sys::Active().rename(from.c_str(), folder.Path("b").c_str()), 0);
        EXPECT_EQ(fault.CallsSeen(), 3);
    }
    EXPECT_EQ(sys::Active().rename, before.rename);
    EXPECT_EQ(sys::Active().access, before.access);
}

}  // namespace
}  // namespace file_replace
