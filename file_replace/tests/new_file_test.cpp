// A new file put in the place of another, named or unnamed until then, against a failure at each
// system call in turn.

#include "file_replace/new_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_replace/replace.h"
#include "file_replace/system_calls.h"
#include "file_replace/test_support/injected_fault.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using test_support::InjectedFault;

// For the target "file" and process 1234, a named new file is called file.new-1234- followed by a
// number.
constexpr SiblingNames kNames{"", ".new-", '-'};

struct Kind {
    const char* name;
    Unnamed unnamed;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class Replacing : public ::testing::TestWithParam<Kind> {
protected:
    // Writes `bytes` to a new file and puts it in the place of `target`: 0, or the errno of the
    // step that failed.
    int Replace(const std::string& bytes) {
        NewFile file(target, kNames, 0644, GetParam().unnamed);
        // The chain stops at the first step that fails, so errno still holds that step's reason. A
        // named file is closed before it is put in place; an unnamed one must stay open, because a
        // file without a name is gone once its last descriptor closes.
        const bool done = file.Fd() >= 0 && WriteAt(file.Fd(), bytes.data(), bytes.size(), 0) &&
                          sys::Active().fsync(file.Fd()) == 0 &&
                          (GetParam().unnamed == Unnamed::First || file.Close()) &&
                          file.ReplaceTarget();
        // The value is taken before `file` is destroyed, so clean-up in its destructor cannot
        // change the errno returned.
        return done ? 0 : errno;
    }

    ScratchFolder folder;
    std::string target = folder.Path("file");
};

TEST_P(Replacing, TheNewFileTakesThePlaceAndNothingIsLeftBeside) {
    folder.Write("file", "old");
    ASSERT_EQ(Replace("new"), 0);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"file"});
}

TEST_P(Replacing, AFileNotPutInPlaceLeavesNothing) {
    folder.Write("file", "old");
    {
        // The inner block ends the file's life without ReplaceTarget or LinkAsTarget, so the
        // checks below see what its destructor leaves.
        const NewFile file(target, kNames, 0644, GetParam().unnamed);
        ASSERT_GE(file.Fd(), 0);
        ASSERT_TRUE(WriteAt(file.Fd(), "new", 3, 0));
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"file"});
}

TEST_P(Replacing, LinkingAsTheTargetKeepsAFileThatIsThereAlready) {
    {
        NewFile file(target, kNames, 0644, GetParam().unnamed);
        ASSERT_TRUE(WriteAt(file.Fd(), "first", 5, 0));
        ASSERT_TRUE(file.LinkAsTarget()) << std::strerror(errno);
    }
    NewFile second(target, kNames, 0644, GetParam().unnamed);
    ASSERT_TRUE(WriteAt(second.Fd(), "second", 6, 0));
    // Unlike ReplaceTarget, linking does not overwrite: the name taken by the first file makes it
    // fail with EEXIST, and "first" stays.
    EXPECT_FALSE(second.LinkAsTarget());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(target), "first");
    std::set<std::string> expected = {"file"};
    // `second` is still alive here, so in the Named case its own entry stands beside the target.
    // Name() is a path, and the part after the last slash is what Entries() lists.
    if (GetParam().unnamed == Unnamed::Never)
        expected.insert(second.Name().substr(second.Name().rfind('/') + 1));
    EXPECT_EQ(folder.Entries(), expected) << "only a named file stays until it is dropped";
}

TEST_P(Replacing, AFailureAtAnyCallLeavesTheOldFileOrTheNewOneWhole) {
    int callCount = 0;
    {
        folder.Write("file", "old");
        // Fault 0 strikes nothing, since calls are numbered from 1; this run counts the calls of a
        // whole replacement. The block ends it before the loop makes its own faults.
        InjectedFault counting(0);
        ASSERT_EQ(Replace("new file"), 0);
        callCount = counting.CallsSeen();
    }
    ASSERT_GE(callCount, 3);
    for (int failAt = 1; failAt <= callCount; ++failAt) {
        // Written afresh in each round, because a round that succeeded through the second way of
        // linking leaves "new file" here.
        folder.Write("file", "old");
        InjectedFault fault(failAt);
        const int error = Replace("new file");
        ASSERT_TRUE(fault.Struck());
        SCOPED_TRACE("call " + std::to_string(failAt) + " (" + fault.StruckCall() + ") failed");
        EXPECT_EQ(folder.Entries(), std::set<std::string>{"file"}) << "a new file left behind";
        if (error == 0) {
            // Only a link tried first may fail: the other way of linking then served.
            EXPECT_EQ(fault.StruckCall(), "linkat");
            EXPECT_EQ(ReadAll(target), "new file");
        } else {
            EXPECT_EQ(error, fault.Error()) << "not the failed call's reason";
            EXPECT_EQ(ReadAll(target), "old");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Replacing,
                         ::testing::Values(Kind{"Unnamed", Unnamed::First},
                                           Kind{"Named", Unnamed::Never}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(NewFileOpen, AFileSystemWithoutUnnamedFilesGetsANamedOne) {
    ScratchFolder folder;
    std::vector<int> flagsSeen;
    const OpenFunction open = [&](const std::string& path, int flags, unsigned mode) {
        flagsSeen.push_back(flags);
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    };
    NewFile file(folder.Path("file"), kNames, 0644, Unnamed::First, open);
    ASSERT_GE(file.Fd(), 0);
    ASSERT_EQ(flagsSeen.size(), 2u);
    EXPECT_EQ(flagsSeen[1] & (O_CREAT | O_EXCL), O_CREAT | O_EXCL);
    EXPECT_EQ(folder.Entries().size(), 1u) << "the named new file";
    ASSERT_TRUE(file.ReplaceTarget());
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"file"});
}

TEST(NewFileOpen, ARefusedOpenIsReportedWithItsErrno) {
    ScratchFolder folder;
    const OpenFunction refuse = [](const std::string&, int, unsigned) {
        errno = EACCES;
        return -1;
    };
    for (const Unnamed unnamed : {Unnamed::First, Unnamed::Never}) {
        const NewFile file(folder.Path("file"), kNames, 0644, unnamed, refuse);
        EXPECT_LT(file.Fd(), 0);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace file_replace
