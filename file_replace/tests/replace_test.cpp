// Which file a replacement replaces, which files it refuses, and what the new file keeps of the
// old one. Devices and FIFOs are made in the test's own folder.

#include "file_replace/replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "file_replace/test_support/injected_fault.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using file_replace::test_support::ScratchFolder;

// lstat describes the entry itself, so a link is not followed. When it fails, the test is marked
// failed but goes on with an all-zero struct, since ASSERT macros cannot be used in a function
// that returns a value.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

struct UnfitCase {
    const char* name;
    std::function<std::string(const ScratchFolder&)> make;  // the entry to replace; empty to skip
    Unfit expected;
};

void PrintTo(const UnfitCase& c, std::ostream* out) { *out << c.name; }

class Replaceable : public ::testing::TestWithParam<UnfitCase> {};

TEST_P(Replaceable, IsRefusedForWhatItIs) {
    ScratchFolder folder;
    const std::string path = GetParam().make(folder);
    if (path.empty()) GTEST_SKIP() << "такой файл здесь не сделать";
    EXPECT_EQ(CheckReplaceable(StatOf(path)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Replaceable,
    ::testing::Values(
        UnfitCase{"RegularFile", [](const ScratchFolder& f) { return f.Write("q", "x"); },
                  Unfit::None},
        UnfitCase{"Folder",
                  [](const ScratchFolder& f) {
                      std::filesystem::create_directory(f.Path("q"));
                      return f.Path("q");
                  },
                  Unfit::Folder},
        UnfitCase{"Fifo",
                  [](const ScratchFolder& f) {
                      return ::mkfifo(f.Path("q").c_str(), 0600) == 0 ? f.Path("q") : "";
                  },
                  Unfit::NotRegular},
        // Only root may make one; it is looked at, never opened.
        UnfitCase{"CharacterDevice",
                  [](const ScratchFolder& f) {
                      return ::mknod(f.Path("q").c_str(), S_IFCHR | 0600, ::makedev(240, 0)) == 0
                                 ? f.Path("q")
                                 : "";
                  },
                  Unfit::NotRegular},
        UnfitCase{"FileWithAnotherName",
                  [](const ScratchFolder& f) {
                      const std::string path = f.Write("q", "x");
                      return ::link(path.c_str(), f.Path("other").c_str()) == 0 ? path : "";
                  },
                  Unfit::OtherNames}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FileBehind, LinksLeadToTheFileTheyName) {
    ScratchFolder folder;
    const std::string real = folder.Write("real", "x");
    std::filesystem::create_symlink(real, folder.Path("link"));
    std::filesystem::create_symlink(folder.Path("link"), folder.Path("link2"));
    std::filesystem::create_symlink(folder.Path("later"), folder.Path("dangling"));
    std::error_code error;
    EXPECT_EQ(FileBehind(real, error), real);
    EXPECT_EQ(FileBehind(folder.Path("link"), error), real);
    EXPECT_EQ(FileBehind(folder.Path("link2"), error), real);
    EXPECT_EQ(FileBehind(folder.Path("dangling"), error), folder.Path("dangling"))
        << "a link to nothing is replaced itself";
    EXPECT_EQ(FileBehind(folder.Path("missing"), error), folder.Path("missing"));
    EXPECT_FALSE(error);
}

TEST(FileBehind, ALoopOfLinksIsAnError) {
    ScratchFolder folder;
    std::filesystem::create_symlink(folder.Path("b"), folder.Path("a"));
    std::filesystem::create_symlink(folder.Path("a"), folder.Path("b"));
    std::error_code error;
    EXPECT_EQ(FileBehind(folder.Path("a"), error), "");
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
}

class OwnerAndMode : public ::testing::Test {
protected:
    // A new file as a replacement makes it, under the umask of 022.
    int MakeNew() {
        // The umask belongs to the whole process, so the old one is put back right after the open.
        // With 022, the requested 0666 becomes 0644.
        const mode_t umask = ::umask(022);
        const int fd = ::open(folder.Path("new").c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        ::umask(umask);
        return fd;
    }

    ScratchFolder folder;
};

TEST_F(OwnerAndMode, TheModeIsKeptWithTheBitsTheUmaskCuts) {
    const std::string old = folder.Write("old", "x");
    // 0662 differs from the 0644 the new file starts with, and a umask of 022 would cut it to
    // 0640, so the test passes only when the mode is set outright after creation.
    ASSERT_EQ(::chmod(old.c_str(), 0662), 0);
    const int fd = MakeNew();
    ASSERT_GE(fd, 0);
    // An empty optional means that neither the owner nor the mode is reported as lost.
    EXPECT_FALSE(KeepOwnerAndMode(fd, StatOf(old)));
    // The mask 07777 drops the file type from st_mode and keeps the set-id and sticky bits.
    EXPECT_EQ(StatOf(folder.Path("new")).st_mode & 07777, 0662u);
    ::close(fd);
}

TEST_F(OwnerAndMode, AsRootTheOwnerAndGroupAreKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "отдать файл другому владельцу может только root";
    const std::string old = folder.Write("old", "x");
    ASSERT_EQ(::chown(old.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(old.c_str(), 02640), 0);
    const int fd = MakeNew();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(KeepOwnerAndMode(fd, StatOf(old)));
    const struct stat made = StatOf(folder.Path("new"));
    EXPECT_EQ(made.st_uid, 4321u);
    EXPECT_EQ(made.st_gid, 8765u);
    EXPECT_EQ(made.st_mode & 07777, 02640u) << "the set-id bit survives the change of owner";
    ::close(fd);
}

TEST_F(OwnerAndMode, AModeThatCannotBeSetIsReported) {
    const std::string old = folder.Write("old", "x");
    const int fd = MakeNew();
    ASSERT_GE(fd, 0);
    test_support::InjectedFault fault(1);
    const std::optional<NotKept> notKept = KeepOwnerAndMode(fd, StatOf(old));
    ASSERT_EQ(fault.StruckCall(), "fchmod");
    ASSERT_TRUE(notKept);
    EXPECT_EQ(notKept->what, NotKept::What::Mode);
    EXPECT_EQ(notKept->error, fault.Error());
    ::close(fd);
}

// A descriptor that is no new regular file (a test's stand-in that writes nowhere) keeps its
// owner and mode.
TEST_F(OwnerAndMode, ADescriptorOfAFifoIsLeftAsItIs) {
    const std::string old = folder.Write("old", "x");
    ASSERT_EQ(::chmod(old.c_str(), 0606), 0);
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0640), 0);
    // Opening a FIFO for one direction can wait for the other end; O_RDWR with O_NONBLOCK returns
    // at once on Linux.
    const int fd = ::open(folder.Path("fifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(KeepOwnerAndMode(fd, StatOf(old)));
    // The old file's 0606 differs from 0640, so a mode copied to the FIFO would show here.
    EXPECT_EQ(StatOf(folder.Path("fifo")).st_mode & 07777, 0640u);
    ::close(fd);
}

}  // namespace
}  // namespace file_replace
