// Every write of the course table against a failure at each of its system calls in turn: the
// error names the file and the reason, and the file on disk is the old one or the new one whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "course/sys_error.h"
#include "course/table.h"
#include "course/tests/dbf_fixture.h"
#include "course/tests/injected_fault.h"

namespace course {
namespace {

using testing::BuildDbf;
using testing::CourseRawFields;
using testing::InjectedFault;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::TheoryRecord;

// The header's date of last update changes with every write and says nothing about the records.
std::string WithoutDate(std::string bytes) {
    if (bytes.size() >= 4) bytes.replace(1, 3, "\0\0\0", 3);
    return bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

struct WriteCase {
    const char* name;
    std::function<void(Table&)> prepare;  // moves and typing: nothing written yet
    std::function<void(Table&)> write;    // the call that writes; run again to retry
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteFault : public ::testing::TestWithParam<WriteCase> {
protected:
    // Three theory rows, the middle one marked.
    std::string OldFile() const {
        return BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "Первая", "a.html"),
                                            TheoryRecord("1", "0", "Вторая", "b.html", '*'),
                                            TheoryRecord("2", "0", "Третья", "c.html")});
    }

    // Opens the old file and runs the case with call `failAt` failing; returns the message of
    // the error, empty when there was none.
    std::string Run(int failAt, Table& table) {
        folder.Write("table.dbf", OldFile());
        table.Open(path);
        GetParam().prepare(table);
        InjectedFault injected(failAt);
        std::string message;
        try {
            GetParam().write(table);
        } catch (const TableError& error) {
            message = error.what();
        }
        struck = injected.Struck();
        struckCall = injected.StruckCall();
        injectedError = injected.Error();
        calls = injected.CallsSeen();
        return message;
    }

    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    bool struck = false;
    std::string struckCall;
    int injectedError = 0;
    int calls = 0;
};

TEST_P(WriteFault, LeavesTheOldFileOrTheNewOneWhole) {
    std::string newFile;
    int callCount = 0;
    {
        Table table;
        ASSERT_EQ(Run(0, table), "");
        newFile = WithoutDate(ReadAll(path));
        callCount = calls;
    }
    ASSERT_GT(callCount, 0);
    const std::string oldFile = WithoutDate(OldFile());
    ASSERT_NE(newFile, oldFile);

    for (int failAt = 1; failAt <= callCount; ++failAt) {
        Table table;
        const std::string message = Run(failAt, table);
        ASSERT_TRUE(struck);
        SCOPED_TRACE("call " + std::to_string(failAt) + " (" + struckCall +
                     ") failed: " + (message.empty() ? "no error" : message));
        const std::string onDisk = WithoutDate(ReadAll(path));
        EXPECT_TRUE(onDisk == oldFile || onDisk == newFile) << "a mix of old and new";
        EXPECT_EQ(FolderEntries(folder.Path("")), std::vector<std::string>{"table.dbf"})
            << "a temporary file left behind";
        if (message.empty()) {
            EXPECT_EQ(onDisk, newFile) << "the failure went unreported";
            continue;
        }
        EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << "the file is not named";
        EXPECT_NE(message.find(SystemErrorText(injectedError)), std::string::npos)
            << "the reason is not given";
        if (onDisk == newFile) {
            // Only the date of last update can fail once the records are written.
            EXPECT_EQ(message.rfind("Не удалось записать дату изменения", 0), 0u);
            continue;
        }
        // What failed can be done again once the disk has room.
        if (table.IsOpen()) {
            GetParam().write(table);
        } else {
            table.Open(path);
            GetParam().prepare(table);
            GetParam().write(table);
        }
        EXPECT_EQ(WithoutDate(ReadAll(path)), newFile) << "the retry";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, WriteFault,
                         ::testing::Values(WriteCase{"PostInPlace",
                                                     [](Table& table) {
                                                         table.Go(2);
                                                         table.Edit();
                                                         table.SetField("teory",
                                                                        "Третья, исправленная");
                                                         table.SetField("teory_path", "c2.html");
                                                     },
                                                     [](Table& table) { table.Post(); }},
                                           WriteCase{"Append",
                                                     [](Table& table) {
                                                         table.Append();
                                                         table.SetField("abs_ind", "3");
                                                         table.SetField("teory", "Четвёртая");
                                                     },
                                                     [](Table& table) { table.Post(); }},
                                           WriteCase{"Mark", [](Table& table) { table.Go(0); },
                                                     [](Table& table) { table.SetDeleted(true); }},
                                           WriteCase{"Unmark", [](Table& table) { table.Go(1); },
                                                     [](Table& table) { table.SetDeleted(false); }},
                                           WriteCase{"Pack", [](Table&) {},
                                                     [](Table& table) { table.Pack(); }}),
                         [](const auto& param) { return std::string(param.param.name); });

// A new table that cannot be written: no half-made file under the table's name.
TEST(CreateFault, ATableThatCannotBeWrittenIsNotCreated) {
    int callCount = 0;
    {
        ScratchFolder folder;
        InjectedFault counting(0);
        Table table;
        table.Open(folder.Path("table.dbf"));
        callCount = counting.CallsSeen();
    }
    ASSERT_GT(callCount, 0);
    for (int failAt = 1; failAt <= callCount; ++failAt) {
        ScratchFolder folder;
        const std::string path = folder.Path("table.dbf");
        Table table;
        InjectedFault fault(failAt);
        std::string message;
        try {
            table.Open(path);
        } catch (const TableError& error) {
            message = error.what();
        }
        SCOPED_TRACE(fault.StruckCall() + ": " + message);
        const std::vector<std::string> entries = FolderEntries(folder.Path(""));
        if (message.empty()) {
            EXPECT_TRUE(table.IsOpen());
            EXPECT_EQ(entries, std::vector<std::string>{"table.dbf"});
            EXPECT_EQ(table.Fields().size(), CourseFields().size());
        } else {
            EXPECT_EQ(message, "Не удалось создать таблицу «" + path +
                                   "»: " + SystemErrorText(fault.Error()));
            EXPECT_TRUE(entries.empty()) << "left " << entries.front();
        }
    }
}

// Another program removes or replaces the file while the table is open: nothing is written
// into the lost file as if it were saved.
class FileGoneUnderneath : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("table.dbf",
                     BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "a", ""),
                                                  TheoryRecord("1", "0", "b", "", '*')}));
        table.Open(path);
    }
    void ExpectRefused(const std::function<void()>& write, const std::string& notDone) {
        try {
            write();
            FAIL() << "wrote into a file no longer there";
        } catch (const TableError& error) {
            EXPECT_EQ(std::string(error.what()), "Таблица «" + path + "» " + notDone +
                                                     ": файл удалён или заменён другой программой");
        }
    }

    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    Table table;
};

TEST_F(FileGoneUnderneath, RemovedFileTakesNoWrites) {
    ASSERT_EQ(::unlink(path.c_str()), 0);
    table.Edit();
    table.SetField("teory", "changed");
    ExpectRefused([&] { table.Post(); }, "не записана");
    EXPECT_EQ(table.State(), TableState::Edit) << "the typed text is kept";
    table.Cancel();
    table.Append();
    table.SetField("teory", "new");
    ExpectRefused([&] { table.Post(); }, "не записана");
    table.Cancel();
    ExpectRefused([&] { table.SetDeleted(true); }, "не записана");
    ExpectRefused([&] { table.Pack(); }, "не упакована");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing made up in its place";
}

TEST_F(FileGoneUnderneath, ReplacedFileTakesNoWrites) {
    const std::string other =
        folder.Write("other.dbf", BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "x", "")}));
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    const std::string replacement = ReadAll(path);
    table.Edit();
    table.SetField("teory", "changed");
    ExpectRefused([&] { table.Post(); }, "не записана");
    table.Cancel();
    ExpectRefused([&] { table.Pack(); }, "не упакована");
    EXPECT_EQ(ReadAll(path), replacement);
    table.Refresh();
    EXPECT_EQ(table.RecordCount(), 2u) << "still the file it opened";
}

}  // namespace
}  // namespace course
