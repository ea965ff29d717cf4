// Opening a file a user names: what is refused, on which status, and what is read.

#include "file_replace/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "file_replace/system_calls.h"
#include "file_replace/test_support/injected_fault.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using test_support::InjectedFault;
using test_support::ScratchFolder;

// Puts the seam's calls back as they were when it goes.
class PatchedCalls {
public:
    PatchedCalls() : saved_(sys::Active()) {}
    ~PatchedCalls() { sys::Active() = saved_; }
    PatchedCalls(const PatchedCalls&) = delete;
    PatchedCalls& operator=(const PatchedCalls&) = delete;

private:
    sys::Calls saved_;
};

bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(OpenRegularFile, ARegularFileComesBackOpenWithoutBlockingAndWithItsSize) {
    ScratchFolder folder;
    const std::string path = folder.Write("page.html", "abc");
    for (const int flags : {O_RDONLY, O_RDWR}) {
        const OpenedFile opened = OpenRegularFile(path, 3, flags);
        ASSERT_EQ(opened.problem, FileProblem::None) << opened.error;
        ASSERT_TRUE(opened.file.IsOpen());
        EXPECT_EQ(opened.size, 3u);
        const int status = ::fcntl(opened.file.Get(), F_GETFL);
        EXPECT_EQ(status & O_ACCMODE, flags);
        EXPECT_NE(status & O_NONBLOCK, 0);
    }
}

TEST(OpenRegularFile, WhatIsNoRegularFileIsRefusedOnItsStatusWithoutAnOpen) {
    ScratchFolder folder;
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.Path("zero");
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    const std::string huge = folder.Write("huge", "");
    ASSERT_EQ(::truncate(huge.c_str(), 1001), 0);
    struct Case {
        std::string path;
        FileProblem problem;
    };
    const std::vector<Case> cases = {{fifo, FileProblem::NotRegular},
                                     {"/dev/zero", FileProblem::NotRegular},
                                     {link, FileProblem::NotRegular},
                                     {folder.Path(""), FileProblem::Folder},
                                     {huge, FileProblem::TooLarge}};
    for (const Case& c : cases) {
        const InjectedFault counter(0);
        const OpenedFile opened = OpenRegularFile(c.path, 1000, O_RDWR);
        EXPECT_EQ(opened.problem, c.problem) << c.path;
        EXPECT_FALSE(opened.file.IsOpen()) << c.path;
        EXPECT_EQ(counter.CallsSeen(), 0) << c.path << " was opened";
    }
    EXPECT_EQ(OpenRegularFile(huge, 1000).size, 1001u);
    EXPECT_EQ(OpenRegularFile(huge, 1001).problem, FileProblem::None);
}

TEST(OpenRegularFile, AFailedOpenSaysWhy) {
    ScratchFolder folder;
    const OpenedFile missing = OpenRegularFile(folder.Path("gone"), 10);
    EXPECT_EQ(missing.problem, FileProblem::System);
    EXPECT_EQ(missing.error, ENOENT);

    const std::string path = folder.Write("file", "x");
    const InjectedFault fault(1);
    const OpenedFile refused = OpenRegularFile(path, 10);
    EXPECT_EQ(fault.StruckCall(), "open");
    EXPECT_EQ(refused.problem, FileProblem::System);
    EXPECT_EQ(refused.error, EACCES);
}

// The file is put in place of another one between the check of its status and the open.
TEST(OpenRegularFile, AFileSwappedBeforeTheOpenIsCheckedAgainOnWhatWasOpened) {
    ScratchFolder folder;
    const std::string path = folder.Write("file", "x");
    int openedFd = -1;
    const auto swapped = [&](auto swap) {
        return [&openedFd, &path, swap](const std::string& name, int flags, unsigned) {
            ::unlink(path.c_str());
            swap();
            openedFd = ::open(name.c_str(), flags);
            return openedFd;
        };
    };
    const OpenedFile fifo =
        OpenRegularFile(path, 10, O_RDONLY, swapped([&] { ::mkfifo(path.c_str(), 0600); }));
    EXPECT_EQ(fifo.problem, FileProblem::NotRegular);
    ASSERT_GE(openedFd, 0);
    EXPECT_FALSE(IsOpenDescriptor(openedFd)) << "the descriptor of what was refused stays open";

    ::unlink(path.c_str());
    folder.Write("file", "x");
    const OpenedFile grown = OpenRegularFile(path, 10, O_RDONLY, swapped([&] {
                                                 folder.Write("file", "");
                                                 ::truncate(path.c_str(), 11);
                                             }));
    EXPECT_EQ(grown.problem, FileProblem::TooLarge);
    EXPECT_EQ(grown.size, 11u);
    EXPECT_FALSE(IsOpenDescriptor(openedFd));
}

TEST(Descriptor, ClosesWhatItHoldsOnceAndHandsItOverWhenMoved) {
    ScratchFolder folder;
    const int fd = ::open(folder.Write("file", "").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        Descriptor first(fd);
        Descriptor second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_EQ(second.Get(), fd);
        Descriptor third;
        third = std::move(second);
        EXPECT_TRUE(IsOpenDescriptor(fd));
    }
    EXPECT_FALSE(IsOpenDescriptor(fd));

    const int kept = ::open(folder.Path("file").c_str(), O_RDONLY);
    { EXPECT_EQ(Descriptor(kept).Release(), kept); }
    EXPECT_TRUE(IsOpenDescriptor(kept));
    ::close(kept);
}

TEST(ReadRegularFile, ReadsTheWholeFile) {
    ScratchFolder folder;
    const std::string bytes(200000, 'q');
    EXPECT_EQ(ReadRegularFile(folder.Write("big", bytes), bytes.size()).bytes, bytes);
    const FileBytes empty = ReadRegularFile(folder.Write("empty", ""), 0);
    EXPECT_EQ(empty.problem, FileProblem::None);
    EXPECT_EQ(empty.bytes, "");
    EXPECT_EQ(ReadRegularFile("/dev/zero", 10).problem, FileProblem::NotRegular);
}

TEST(ReadRegularFile, AReadErrorIsSaidAndGivesNoBytes) {
    ScratchFolder folder;
    const std::string path = folder.Write("file", "abc");
    const PatchedCalls patched;
    sys::Active().pread = [](int, void*, std::size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const FileBytes read = ReadRegularFile(path, 10);
    EXPECT_EQ(read.problem, FileProblem::System);
    EXPECT_EQ(read.error, EIO);
    EXPECT_EQ(read.bytes, "");
}

TEST(ReadRegularFile, AFileThatGrowsPastTheBoundWhileReadIsRefused) {
    ScratchFolder folder;
    const std::string path = folder.Write("log", "abc");
    const PatchedCalls patched;
    // A file that never ends, as one still written to by another program.
    sys::Active().pread = [](int, void* data, std::size_t size, off_t) -> ssize_t {
        std::memset(data, 'x', size);
        return static_cast<ssize_t>(size);
    };
    const FileBytes read = ReadRegularFile(path, 100000);
    EXPECT_EQ(read.problem, FileProblem::Grew);
    EXPECT_EQ(read.bytes, "");
}

}  // namespace
}  // namespace file_replace
