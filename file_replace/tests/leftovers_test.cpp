// What killed replacements left beside a file, in both naming schemes the program uses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "file_replace/new_file.h"
#include "file_replace/test_support/scratch_folder.h"

namespace file_replace {
namespace {

using file_replace::test_support::GoneProcess;
using file_replace::test_support::ScratchFolder;

struct Scheme {
    const char* name;
    SiblingNames names;
};

void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }

class Leftovers : public ::testing::TestWithParam<Scheme> {
protected:
    // The name a replacement of "q" by process `pid` gives its new file, with `tail` after the pid.
    std::string Sibling(const std::string& of, pid_t pid, const std::string& tail) const {
        const SiblingNames& names = GetParam().names;
        return std::string(names.before) + of + std::string(names.after) + std::to_string(pid) +
               tail;
    }
    std::string Numbered(const std::string& of, pid_t pid, int n) const {
        return Sibling(of, pid, GetParam().names.separator + std::to_string(n));
    }

    ScratchFolder folder;
};

TEST_P(Leftovers, OnlyTheRegularFilesOfProcessesThatAreGoneAreRemoved) {
    const pid_t gone = GoneProcess();
    const std::string separator(1, GetParam().names.separator);
    const std::set<std::string> removed = {Numbered("q", gone, 0), Numbered("q", gone, 17)};
    const std::set<std::string> kept = {
        "q",
        Numbered("q", ::getpid(), 3),                           // a replacement still running
        Numbered("other", gone, 0),                             // another file's
        Sibling("q", gone, separator + "x"),                    // not a name replacements give
        Sibling("q", gone, ""),                                 //
        Sibling("q", gone, separator + "1" + separator + "2"),  //
        Numbered("q", gone, 1) + ".txt",                        //
        Sibling("q", 0, separator + "1"),                       //
    };
    for (const auto& names : {removed, kept})
        for (const std::string& name : names) folder.Write(name, "half a file");
    // Entries of the right name that are not regular files: a folder, a link to a file.
    const std::string asFolder = Numbered("q", gone, 8);
    const std::string asLink = Numbered("q", gone, 9);
    std::filesystem::create_directory(folder.Path(asFolder));
    std::filesystem::create_symlink(folder.Path("q"), folder.Path(asLink));

    RemoveLeftovers(folder.Path("q"), {GetParam().names});

    std::set<std::string> expected = kept;
    expected.insert({asFolder, asLink});
    EXPECT_EQ(folder.Entries(), expected);
    EXPECT_EQ(file_replace::test_support::ReadAll(folder.Path("q")), "half a file")
        << "the linked file is kept";
}

TEST_P(Leftovers, AFolderThatCannotBeReadIsLeftAlone) {
    RemoveLeftovers(folder.Path("missing/q"), {GetParam().names});
    EXPECT_TRUE(folder.Entries().empty());
}

// The names the course table's pack and the question file save give: on disk, the names of
// older versions must still be recognised.
INSTANTIATE_TEST_SUITE_P(Schemes, Leftovers,
                         ::testing::Values(Scheme{"Suffix", {"", ".pack-", '-'}},
                                           Scheme{"Hidden", {".", ".saving.", '.'}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SiblingName, IsNamedAsTheSchemeSays) {
    ScratchFolder folder;
    const NewFile hidden(folder.Path("q.txt"), {".", ".saving.", '.'}, 0600, Unnamed::Never);
    ASSERT_GE(hidden.Fd(), 0);
    const std::string prefix = folder.Path(".q.txt.saving." + std::to_string(::getpid()) + ".");
    EXPECT_EQ(hidden.Name().rfind(prefix, 0), 0u) << hidden.Name();
    const NewFile suffix(folder.Path("t.dbf"), {"", ".pack-", '-'}, 0600, Unnamed::Never);
    EXPECT_EQ(suffix.Name().rfind(folder.Path("t.dbf.pack-" + std::to_string(::getpid()) + "-"), 0),
              0u)
        << suffix.Name();
}

}  // namespace
}  // namespace file_replace
