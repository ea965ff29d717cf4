// Two running copies of the program on one course table, as real processes: a teacher editing
// while another copy reads, or two teachers at once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;

// Another copy of the program: a forked process that runs `body` and exits 0 when it returned,
// 1 when it threw. `step` lets the two copies take turns.
class OtherCopy {
public:
    explicit OtherCopy(const std::function<void(OtherCopy&)>& body) {
        if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            int status = 0;
            try {
                body(*this);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
    }
    ~OtherCopy() {
        if (pid_ > 0) Wait();
        for (const int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) ::close(fd);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Child: tells the parent it got this far, then waits for its go-ahead.
    void Step() {
        Send(toParent_[1]);
        Receive(toChild_[0]);
    }
    // Parent: waits for the child's Step, and lets it go on with Go.
    void WaitForStep() { Receive(toParent_[0]); }
    void Go() { Send(toChild_[1]); }

    // The child's exit status (0 when its body ran through).
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

private:
    static void Send(int fd) {
        const char byte = 1;
        if (::write(fd, &byte, 1) != 1) throw std::runtime_error("pipe write");
    }
    static void Receive(int fd) {
        char byte = 0;
        if (::read(fd, &byte, 1) != 1) throw std::runtime_error("the other copy is gone");
    }

    int toChild_[2] = {-1, -1};
    int toParent_[2] = {-1, -1};
    pid_t pid_ = -1;
};

void AppendTheory(Table& table, const std::string& title) {
    table.Append();
    table.SetField("teory", title);
    table.Post();
}

std::string Title(int writer, int step) {
    std::string title = "w";
    title += std::to_string(writer);
    title += '-';
    title += std::to_string(step);
    return title;
}

// Both copies at once append rows and edit the rows each owns among the first ones.
TEST(TwoCopies, PostsAndAppendsOfBothAreAllThere) {
    constexpr int kOwnRows = 100;  // per copy, among the first rows
    constexpr int kSteps = 300;    // an append and an edit each
    ScratchFolder folder;
    const std::string path = folder.Path("table.dbf");
    {
        Table table;
        table.Open(path);
        for (int row = 0; row < 2 * kOwnRows; ++row)
            AppendTheory(table, "row " + std::to_string(row));
    }
    const auto writer = [&](int w) {
        return [&, w](OtherCopy& self) {
            Table table;
            table.Open(path);
            self.Step();  // both start together
            for (int i = 0; i < kSteps; ++i) {
                AppendTheory(table, Title(w, i));
                table.Go(static_cast<std::size_t>(2 * (i % kOwnRows) + w));
                table.Edit();
                table.SetField("lab", Title(w, i));
                table.Post();
            }
        };
    };
    OtherCopy first(writer(0));
    OtherCopy second(writer(1));
    first.WaitForStep();
    second.WaitForStep();
    first.Go();
    second.Go();
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    Table table;
    table.Open(path);
    ASSERT_EQ(table.RecordCount(), 2u * kOwnRows + 2u * kSteps);
    const int title = table.FieldIndex("teory");
    const int lab = table.FieldIndex("lab");
    for (int row = 0; row < 2 * kOwnRows; ++row) {
        const int lastStep = row / 2 + kOwnRows * ((kSteps - 1 - row / 2) / kOwnRows);
        EXPECT_EQ(table.AsString(static_cast<std::size_t>(row), title),
                  "row " + std::to_string(row));
        EXPECT_EQ(table.AsString(static_cast<std::size_t>(row), lab), Title(row % 2, lastStep))
            << "the last edit of row " << row;
    }
    int next[2] = {0, 0};
    for (std::size_t row = 2 * kOwnRows; row < table.RecordCount(); ++row) {
        const std::string text = table.AsString(row, title);
        const int w = text.rfind("w1-", 0) == 0 ? 1 : 0;
        EXPECT_EQ(text, Title(w, next[w]++)) << "row " << row;
    }
    EXPECT_EQ(next[0], kSteps);
    EXPECT_EQ(next[1], kSteps);
    EXPECT_EQ(ReadAll(path).back(), '\x1A');
}

TEST(TwoCopies, RefreshShowsWhatTheOtherCopyPostedAndAppended) {
    ScratchFolder folder;
    const std::string path = folder.Path("table.dbf");
    Table reader;
    reader.Open(path);
    AppendTheory(reader, "old");
    OtherCopy teacher([&](OtherCopy&) {
        Table table;
        table.Open(path);
        table.Edit();
        table.SetField("teory", "changed");
        table.Post();
        AppendTheory(table, "added");
        table.SetDeleted(true);
    });
    ASSERT_EQ(teacher.Wait(), 0);
    EXPECT_EQ(reader.AsString("teory"), "old") << "not before the refresh";
    reader.Refresh();
    ASSERT_EQ(reader.RecordCount(), 2u);
    EXPECT_EQ(reader.AsString(0u, 2), "changed");
    EXPECT_EQ(reader.AsString(1u, 2), "added");
    EXPECT_TRUE(reader.Deleted(1));
}

// Between copies that can write, as before; one that only reads holds nothing back (readers_test,
// classroom_test).
TEST(TwoCopies, PackIsRefusedWhileAnotherCopyThatCanWriteHasTheTableOpen) {
    ScratchFolder folder;
    const std::string path = folder.Path("table.dbf");
    Table teacher;
    teacher.Open(path);
    AppendTheory(teacher, "kept");
    AppendTheory(teacher, "marked");
    teacher.SetDeleted(true);
    OtherCopy otherTeacher([&](OtherCopy& self) {
        Table table;
        table.Open(path);
        self.Step();  // holds the table open until told to close
    });
    otherTeacher.WaitForStep();
    const std::string before = ReadAll(path);
    EXPECT_EQ(ThrownMessage<TableError>([&] { teacher.Pack(); }),
              "Таблицу «" + path +
                  "» нельзя упаковать: она открыта в другой запущенной копии программы. "
                  "Закройте другую копию и повторите");
    EXPECT_EQ(ReadAll(path), before);
    otherTeacher.Go();
    ASSERT_EQ(otherTeacher.Wait(), 0);
    teacher.Pack();
    EXPECT_EQ(teacher.RecordCount(), 1u);
    EXPECT_EQ(teacher.AsString(0u, 2), "kept");
}

// Copy A begins editing a record; copy B posts a change to the same record meanwhile.
class EditMeanwhile : public ::testing::Test {
protected:
    void SetUp() override {
        Table table;
        table.Open(path);
        table.Append();
        table.SetField("teory", "title");
        table.SetField("lab", "lab");
        table.Post();
        mine.Open(path);
        mine.Edit();
    }
    // The other copy changes `field` of the record and posts it.
    void OtherCopyPosts(const std::string& field, const std::string& text) {
        OtherCopy other([&](OtherCopy&) {
            Table table;
            table.Open(path);
            table.Edit();
            table.SetField(field, text);
            table.Post();
        });
        ASSERT_EQ(other.Wait(), 0);
    }
    std::string OnDisk(const std::string& field) {
        Table table;
        table.Open(path);
        return table.AsString(field);
    }

    ScratchFolder folder;
    std::string path = folder.Path("table.dbf");
    Table mine;
};

TEST_F(EditMeanwhile, APostWritesOnlyTheFieldsThisCopyChanged) {
    mine.SetField("teory", "my title");
    OtherCopyPosts("lab", "their lab");
    mine.Post();
    EXPECT_EQ(OnDisk("teory"), "my title");
    EXPECT_EQ(OnDisk("lab"), "their lab") << "the other copy's change is kept";
    EXPECT_EQ(mine.AsString("lab"), "their lab");
}

TEST_F(EditMeanwhile, AFieldBothChangedIsRefusedAndTheTypedValueStays) {
    mine.SetField("teory", "my title");
    OtherCopyPosts("teory", "their title");
    EXPECT_EQ(ThrownMessage<TableError>([&] { mine.Post(); }),
              "Запись № 1 таблицы «" + path +
                  "» изменила другая копия программы, пока шла эта правка: поле «TEORY» "
                  "(теперь там «their title»). Правка не записана и осталась в таблице: "
                  "сохраните её ещё раз, чтобы записать поверх, или отмените");
    EXPECT_EQ(OnDisk("teory"), "their title");
    EXPECT_EQ(mine.State(), TableState::Edit);
    EXPECT_EQ(mine.AsString("teory"), "my title") << "the typed value stays";

    mine.Post();  // kept: posting again writes it over
    EXPECT_EQ(OnDisk("teory"), "my title");
}

TEST_F(EditMeanwhile, DroppingTheRefusedEditKeepsTheOtherCopysValue) {
    mine.SetField("teory", "my title");
    mine.SetField("lab", "my lab");
    OtherCopyPosts("teory", "their title");
    EXPECT_THROW(mine.Post(), TableError);
    mine.Cancel();
    EXPECT_EQ(OnDisk("teory"), "their title");
    EXPECT_EQ(OnDisk("lab"), "lab") << "nothing of the refused edit was written";
}

TEST_F(EditMeanwhile, AMarkSetMeanwhileIsKept) {
    mine.SetField("teory", "my title");
    OtherCopy other([&](OtherCopy&) {
        Table table;
        table.Open(path);
        table.SetDeleted(true);
    });
    ASSERT_EQ(other.Wait(), 0);
    mine.Post();
    Table table;
    table.Open(path);
    EXPECT_TRUE(table.Deleted(0));
    EXPECT_EQ(table.AsString("teory"), "my title");
}

}  // namespace
}  // namespace course
