// The table generator run as the build runs it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

namespace course {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;

// Runs the generator through the shell and returns its exit status, or -1 when the shell itself
// did not exit normally. Both paths go in single quotes, so spaces in them are kept, but neither
// may contain a single quote. All output is thrown away.
int RunTablegen(const std::string& source, const std::string& target) {
    const std::string command =
        std::string(VELORNA_TABLEGEN) + " '" + source + "' '" + target + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Thirteen column names, so a full row has twelve tabs.
const std::string kHeaderLine =
    "abs_ind\tteory_lev\tteory\tteory_path\tlab_lev\tlab\tlab_path\tStend_Lev\tStend\tStend_Path"
    "\tdwnl_lev\tdwnl\tdwnl_path\n";

TEST(Tablegen, WritesTheRowsOfTheSource) {
    ScratchFolder folder;
    // The first row stops after four cells and ends in CR LF, an empty line follows, and the
    // second row stops after six cells. Two records must come out, with the cells left off, such
    // as dwnl_path, reading as empty and no CR at the end of teory_path.
    const std::string source = folder.Write(
        "table.tsv", "# course contents\n" + kHeaderLine +
                         "0\t0\tВведение\tInfo\\intro.html\r\n\n1\t0\tПорт\t\t0\tЛаба\n");
    const std::string target = folder.Path("table.dbf");
    ASSERT_EQ(RunTablegen(source, target), 0);
    Table table;
    table.Open(target);
    ASSERT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.AsString("teory"), "Введение");
    EXPECT_EQ(table.AsString("teory_path"), "Info\\intro.html");
    table.Next();
    EXPECT_EQ(table.AsInteger("abs_ind"), 1);
    EXPECT_EQ(table.AsString("lab"), "Лаба");
    EXPECT_EQ(table.AsString("dwnl_path"), "");
}

TEST(Tablegen, NeverTouchesAnExistingTable) {
    ScratchFolder folder;
    const std::string source = folder.Write("table.tsv", kHeaderLine + "0\t0\tnew\n");
    const std::string target = folder.Write("table.dbf", "a teacher's table");
    // An existing target counts as success, so running the step again does not fail.
    EXPECT_EQ(RunTablegen(source, target), 0);
    EXPECT_EQ(ReadAll(target), "a teacher's table");
}

TEST(Tablegen, ABadSourceLeavesNoTable) {
    ScratchFolder folder;
    const std::string target = folder.Path("table.dbf");
    // In turn: a number that does not parse, a wrong header, fourteen tabs (fifteen cells for
    // thirteen columns), and a title with a character that is refused.
    for (const std::string& bad :
         {kHeaderLine + "x\t0\tnot a number\n", std::string("abs_ind\ttheory\n"),
          std::string(kHeaderLine).append(14, '\t').append("\n"), kHeaderLine + "0\t0\tцена €\n"}) {
        const std::string source = folder.Write("table.tsv", bad);
        EXPECT_EQ(RunTablegen(source, target), 1) << bad;
        EXPECT_FALSE(std::filesystem::exists(target)) << bad;
        EXPECT_FALSE(std::filesystem::exists(target + ".part")) << bad;
    }
    EXPECT_EQ(RunTablegen(folder.Path("missing.tsv"), target), 1);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace course
