#include "admin/ui/form4.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "admin/ui/topic_grid.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "shell/qstr.h"
#include "shell/test_support/keyboard_walk.h"
#include "shell/test_support/scripted_dialogs.h"

namespace {

using course::test_support::HeaderCount;
using file_replace::test_support::ReadAll;
using shell::Dialogs;

// Grid column of the `teory` field, titled "Теория".
constexpr int kTeory = 2;

class Form4Test : public ::testing::Test {
protected:
    void SetUp() override {
        table_.Open(path_);
        for (int i = 0; i < 4; ++i) {
            table_.Append();
            table_.SetField("abs_ind", std::to_string(i));
            table_.SetField("teory", std::string("t").append(std::to_string(i)));
            table_.Post();
        }
        // The appends leave the last record current; the tests expect to start on row 0.
        table_.First();
        show();
    }

    // A window that is not exposed in time is a fatal failure, and as SetUp makes the call, the
    // test body is then skipped.
    void show() {
        form_ = std::make_unique<TForm4>(table_);
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }

    TopicGrid* grid() const { return form_->grid(); }
    QAbstractItemModel* model() const { return grid()->model(); }
    QString cell(int row, int column) const {
        return model()->index(row, column).data().toString();
    }
    // Sends the key to the grid even while a cell editor is open. Keys meant for the editor go to
    // the pointer that typeInCell returns.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(grid(), static_cast<Qt::Key>(key), modifiers);
    }
    // Changing the row this way commits the row being left, just as a key does;
    // InsertAddsARowAtTheEnd relies on that to post its new record.
    void goTo(int row, int column = kTeory) {
        grid()->setCurrentIndex(model()->index(row, column));
    }
    // Opens the current cell's editor and types `text` over its contents.
    QLineEdit* typeInCell(const QString& text) {
        // Needs the wanted cell to be current already. The text sits in the cell editor alone
        // until Enter, leaving the row or a navigator button takes it into the record. The result
        // is null when no editor opened, and must not be used once the cell has closed.
        key(Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->currentIndex()));
        EXPECT_NE(editor, nullptr);
        if (editor) editor->setText(text);
        return editor;
    }
    QToolButton* navigatorButton(RecordNavigator::Button which) const {
        return form_->navigator()->button(which);
    }

    // Reads through a table of its own, so an edit still waiting in the form's record buffer does
    // not show up here.
    std::vector<std::string> fileTitles() const {
        course::Table copy;
        copy.Open(path_);
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < copy.RecordCount(); ++i)
            titles.push_back(copy.AsString(i, copy.FieldIndex("teory")));
        return titles;
    }

    file_replace::test_support::ScratchFolder folder_;
    std::string path_ = folder_.Path("table.dbf");
    course::Table table_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
    std::unique_ptr<TForm4> form_;
};

TEST_F(Form4Test, ShowsTheTableWithItsColumns) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Редактирование тем учебника"));
    ASSERT_EQ(model()->columnCount(), 13);
    EXPECT_EQ(model()->rowCount(), 4);
    // "Уровень" occurs three times, so a column is identified by its position. Titles and widths
    // pair up by index: column 2 is "Теория" at 247 pixels.
    const char* const titles[] = {"Инд.",
                                  "Уровень",
                                  "Теория",
                                  "Маршрут к файлу",
                                  "Уровень",
                                  "Лабораторные",
                                  "Маршрут к файлу лаб.",
                                  "Уровень Stend",
                                  "Лаб. стенд",
                                  "Маршрут Stend",
                                  "Уровень",
                                  "Ссылки",
                                  "Путь к ссылкам"};
    const int widths[] = {29, 49, 247, 390, 50, 288, 341, 50, 288, 341, 50, 276, 287};
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c]));
        EXPECT_EQ(grid()->columnWidth(c), widths[c]) << c;
    }
    EXPECT_EQ(cell(2, kTeory), QStringLiteral("t2"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("3"));
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(form_->packButton()->text(), QStringLiteral("Пакование"));
    EXPECT_FALSE(form_->readOnlyNote()->isVisible());
}

TEST_F(Form4Test, EditIsPostedOnLeavingTheRow) {
    goTo(1);
    typeInCell(QStringLiteral("Параллельный порт"));
    // The cell editor is still open at this point, so this one key has to take the text into the
    // record, post it and move on.
    key(Qt::Key_Down);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(fileTitles()[1], "Параллельный порт");
    EXPECT_EQ(cell(1, kTeory), QStringLiteral("Параллельный порт"));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(Form4Test, EscapeCancelsTheEdit) {
    goTo(1);
    QLineEdit* editor = typeInCell(QStringLiteral("другое"));
    QTest::keyClick(editor, Qt::Key_Enter);  // into the record, not yet the file
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(1, kTeory), QStringLiteral("другое"));
    EXPECT_EQ(table_.State(), course::TableState::Edit);
    key(Qt::Key_Escape);
    EXPECT_EQ(table_.State(), course::TableState::Browse);
    EXPECT_EQ(cell(1, kTeory), QStringLiteral("t1"));

    editor = typeInCell(QStringLiteral("и ещё"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(table_.State(), course::TableState::Browse);
    EXPECT_EQ(fileTitles()[1], "t1");
    EXPECT_TRUE(form_->isVisible()) << "Escape in an edited record only cancels it";
}

TEST_F(Form4Test, TabLeavesTheGridAndReachesEveryButton) {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    const auto forward = shell::test_support::walkWithTab(grid());
    const auto back = shell::test_support::walkWithTab(grid(), true);
    EXPECT_TRUE(forward.cameBack);
    EXPECT_TRUE(back.cameBack);
    EXPECT_EQ((forward.faults + back.faults).join(u'\n').toStdString(), "");
    EXPECT_EQ(shell::test_support::unreachedStops(grid(), forward, back).join(u'\n').toStdString(),
              "");
    EXPECT_TRUE(forward.stops.contains(form_->packButton()));
    EXPECT_EQ(forward.stops.first(), navigatorButton(RecordNavigator::Next))
        << "the first enabled record button";
    EXPECT_EQ(back.stops.first(), form_->packButton());

    // Ctrl+Tab leaves it as well, both ways.
    grid()->setFocus();
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), navigatorButton(RecordNavigator::Next));
    grid()->setFocus();
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form_->packButton());
}

TEST_F(Form4Test, TabInAnOpenCellKeepsItsTextAndLeavesTheGrid) {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    goTo(1);
    QLineEdit* editor = typeInCell(QStringLiteral("табуляция"));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(grid()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), grid());
    EXPECT_EQ(cell(1, kTeory), QStringLiteral("табуляция"));
    EXPECT_EQ(table_.State(), course::TableState::Edit) << "left to post or cancel";
}

TEST_F(Form4Test, ARecordButtonActsFromTheKeyboardAndKeepsTheFocus) {
    QToolButton* next = navigatorButton(RecordNavigator::Next);
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(Form4Test, EscapeWithNothingToSaveClosesTheWindow) {
    goTo(2);
    key(Qt::Key_Escape);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(dialogs_->shown.empty());
}

struct EscapeAnswer {
    const char* name;
    Dialogs::Answer answer;
    bool closed;
    const char* inFile;
};

class Form4EscapeTest : public Form4Test, public ::testing::WithParamInterface<EscapeAnswer> {};

// Escape from a button, with a changed record: the save prompt, then closing unless cancelled.
TEST_P(Form4EscapeTest, AsksToSaveAChangedRecord) {
    goTo(1);
    typeInCell(QStringLiteral("изменено"));
    form_->packButton()->setFocus();
    dialogs_->answers = {GetParam().answer};
    QTest::keyClick(form_->packButton(), Qt::Key_Escape);
    EXPECT_EQ(dialogs_->texts("askSave"), QStringList{"Сохранить изменения в записи?"});
    EXPECT_EQ(form_->isVisible(), !GetParam().closed);
    EXPECT_EQ(fileTitles()[1], GetParam().inFile);
    if (!GetParam().closed) {
        EXPECT_EQ(cell(1, kTeory), QStringLiteral("изменено"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, Form4EscapeTest,
    ::testing::Values(EscapeAnswer{"Ok", Dialogs::Answer::Ok, true, "изменено"},
                      EscapeAnswer{"No", Dialogs::Answer::No, true, "t1"},
                      EscapeAnswer{"Cancel", Dialogs::Answer::Cancel, false, "t1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Form4Test, DownOnTheLastRowAppendsAndAnEmptyNewRowIsDropped) {
    goTo(3);
    key(Qt::Key_Down);
    EXPECT_EQ(model()->rowCount(), 5);
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    EXPECT_EQ(model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("*"));
    // The new row is still untouched, so a second Down must not add a sixth.
    key(Qt::Key_Down);
    EXPECT_EQ(model()->rowCount(), 5) << "still the one new row";

    key(Qt::Key_Up);
    EXPECT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    // The count comes from the file's own bytes: still 4, so the dropped row left no trace there.
    EXPECT_EQ(HeaderCount(ReadAll(path_)), 4u);

    // The same way out of the new row, now with text in it, posts the record instead of dropping
    // it.
    key(Qt::Key_Down);
    typeInCell(QStringLiteral("пятая"));
    key(Qt::Key_Up);
    EXPECT_EQ(fileTitles().back(), "пятая");
    EXPECT_EQ(model()->rowCount(), 5);
}

// Insert is pressed on row 1, yet the new row comes last, as rows follow the order of the file.
// Going to row 0 posts it.
TEST_F(Form4Test, InsertAddsARowAtTheEnd) {
    goTo(1);
    key(Qt::Key_Insert);
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    typeInCell(QStringLiteral("вставленная"));
    goTo(0);
    EXPECT_EQ(fileTitles(), (std::vector<std::string>{"t0", "t1", "t2", "t3", "вставленная"}));
}

TEST_F(Form4Test, CtrlDeleteAsksToMarkAndToRestore) {
    goTo(2);
    // One answer for each key press, used in order: Cancel leaves the record unmarked, the first
    // Ok marks it, the second takes the mark back.
    dialogs_->answers = {Dialogs::Answer::Cancel, Dialogs::Answer::Ok, Dialogs::Answer::Ok};
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(table_.Deleted(2));
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(table_.Deleted(2));
    // Column 5 was not touched, so the red background there shows that the mark colours more than
    // the current cell. Row 1 has no background of its own.
    EXPECT_EQ(model()->index(2, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model()->index(1, 5).data(Qt::BackgroundRole).isValid());
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(table_.Deleted(2));
    EXPECT_EQ(dialogs_->texts("confirm"),
              (QStringList{"Delete record?", "Delete record?", "Restore Record ?"}));
}

TEST_F(Form4Test, NavigatorButtonsAndTheirStates) {
    const auto enabled = [&](RecordNavigator::Button which) {
        return navigatorButton(which)->isEnabled();
    };
    EXPECT_FALSE(enabled(RecordNavigator::First));
    EXPECT_FALSE(enabled(RecordNavigator::Prior));
    EXPECT_TRUE(enabled(RecordNavigator::Next));
    EXPECT_FALSE(enabled(RecordNavigator::Post));

    navigatorButton(RecordNavigator::Last)->click();
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    // Next is off on the last row, although the Down key would append a record there.
    EXPECT_FALSE(enabled(RecordNavigator::Next));
    EXPECT_TRUE(enabled(RecordNavigator::First));
    navigatorButton(RecordNavigator::Prior)->click();
    EXPECT_EQ(grid()->currentIndex().row(), 2);

    // Begins editing without changing anything; Post and Cancel must become available all the
    // same.
    navigatorButton(RecordNavigator::Edit)->click();
    EXPECT_TRUE(enabled(RecordNavigator::Post));
    EXPECT_TRUE(enabled(RecordNavigator::Cancel));
    EXPECT_FALSE(enabled(RecordNavigator::Edit));
    navigatorButton(RecordNavigator::Cancel)->click();
    EXPECT_FALSE(enabled(RecordNavigator::Post));

    navigatorButton(RecordNavigator::Insert)->click();
    EXPECT_EQ(model()->rowCount(), 5);
    EXPECT_EQ(grid()->currentIndex().row(), 4);
    // Row 4 is current already; this picks the title column for typing.
    goTo(4);
    typeInCell(QStringLiteral("через кнопку"));
    navigatorButton(RecordNavigator::Post)->click();
    EXPECT_EQ(fileTitles().back(), "через кнопку");
    navigatorButton(RecordNavigator::First)->click();
    EXPECT_EQ(grid()->currentIndex().row(), 0);
}

TEST_F(Form4Test, NavigatorPostTakesTheTextOfAnOpenCell) {
    goTo(0);
    typeInCell(QStringLiteral("не дописано"));
    // A click made from code does not move the focus, so the cell editor is not closed by losing
    // it. The form has to fetch the open text before it posts.
    navigatorButton(RecordNavigator::Post)->click();
    EXPECT_EQ(fileTitles()[0], "не дописано");
}

TEST_F(Form4Test, NavigatorDeleteAsksOnlyWhenMarking) {
    goTo(1);
    // One answer serves two clicks, because taking the mark back does not ask. Ctrl+Delete
    // differs: it asks both ways and words its question differently.
    dialogs_->answers = {Dialogs::Answer::Ok};
    navigatorButton(RecordNavigator::Delete)->click();
    EXPECT_TRUE(table_.Deleted(1));
    navigatorButton(RecordNavigator::Delete)->click();
    EXPECT_FALSE(table_.Deleted(1));
    EXPECT_EQ(dialogs_->texts("confirm"), QStringList{"Delete Record ?"});
}

TEST_F(Form4Test, PackRemovesTheMarkedRows) {
    // Marks the records through the table, not through the form, so no confirmation appears. With
    // records 0 and 2 gone, "t1" moves up to row 0 and two rows are left.
    for (int row : {0, 2}) {
        table_.Go(static_cast<std::size_t>(row));
        table_.SetDeleted(true);
    }
    form_->packButton()->click();
    EXPECT_TRUE(dialogs_->shown.empty());
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(cell(0, kTeory), QStringLiteral("t1"));
    EXPECT_EQ(fileTitles(), (std::vector<std::string>{"t1", "t3"}));
}

TEST_F(Form4Test, PackIsRefusedWhileAnotherCopyHasTheTable) {
    table_.Go(1);
    table_.SetDeleted(true);
    // Stays open until the test ends and plays the part of a second running program.
    course::Table otherCopy;
    otherCopy.Open(path_);
    // Taken after the mark was set, so the comparison shows what the refused pack alone did to the
    // file.
    const std::string before = ReadAll(path_);
    form_->packButton()->click();
    ASSERT_EQ(dialogs_->texts("error").size(), 1);
    EXPECT_TRUE(dialogs_->texts("error")[0].contains(
        QStringLiteral("открыта в другой запущенной копии программы")));
    EXPECT_EQ(ReadAll(path_), before);
    EXPECT_EQ(model()->rowCount(), 4);
    EXPECT_TRUE(table_.Deleted(1));
}

// `typed` must be refused by the column and `mended` accepted by it. `mended` must also differ
// from what row 1 holds at first, as the test's last line checks.
struct RefusedValue {
    const char* name;
    int column;
    const char* typed;
    const char* mended;
};

// GoogleTest finds this by argument type, so it has to stay in the struct's namespace. Failures
// then print the case name instead of raw bytes.
void PrintTo(const RefusedValue& c, std::ostream* out) { *out << c.name; }

class Form4RefusedValue : public Form4Test, public ::testing::WithParamInterface<RefusedValue> {};

// The typed text stays in its cell to be mended; the row is not left until it is, or until
// Escape drops the edit.
TEST_P(Form4RefusedValue, StaysInItsCellToBeMended) {
    // The error count runs through the whole test: 1 after the refused value, 2 after the refused
    // Down, still 2 once the value is mended, 3 when it is refused again.
    const RefusedValue& c = GetParam();
    const std::string before = ReadAll(path_);
    const QString old = cell(1, c.column);
    goTo(1, c.column);
    QLineEdit* editor = typeInCell(QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Enter);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs_->texts("error").size(), 1);
    // The grid shows the refused text although the record did not take it, and the file stays byte
    // for byte the same.
    EXPECT_EQ(cell(1, c.column), QString::fromUtf8(c.typed));
    EXPECT_EQ(ReadAll(path_), before);

    key(Qt::Key_Down);
    ASSERT_EQ(dialogs_->texts("error").size(), 2) << "leaving the row is refused";
    EXPECT_TRUE(dialogs_->texts("error")[1].contains(QStringLiteral("Исправьте текст в ячейке")));
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(ReadAll(path_), before);

    // Opens the editor without typeInCell, which would overwrite the text before it could be
    // checked.
    key(Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed)) << "the editor opens on the typed text";
    editor->setText(QString::fromUtf8(c.mended));
    QTest::keyClick(editor, Qt::Key_Enter);
    key(Qt::Key_Down);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(cell(1, c.column), QString::fromUtf8(c.mended));
    EXPECT_EQ(dialogs_->texts("error").size(), 2);

    // Second round: the bad value is dropped with Escape instead of mended. The cell must fall
    // back to the mended value posted above, not to the one the test began with.
    goTo(1, c.column);
    editor = typeInCell(QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs_->texts("error").size(), 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(table_.State(), course::TableState::Browse);
    EXPECT_EQ(cell(1, c.column), QString::fromUtf8(c.mended));
    key(Qt::Key_Down);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(dialogs_->texts("error").size(), 3);
    EXPECT_NE(old, cell(1, c.column));
}

// 1000 is refused in the index column where 100 fits. In titles a long dash and angle quotes are
// refused while a hyphen and straight quotes pass, and 36 characters are too many. The case names
// become part of the test names, so they may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, Form4RefusedValue,
    ::testing::Values(RefusedValue{"NumberTooLarge", 0, "1000", "100"},
                      RefusedValue{"DashInATitle", kTeory, "Порты — LPT", "Порты - LPT"},
                      RefusedValue{"QuotesInATitle", kTeory, "«Порты»", "\"Порты\""},
                      RefusedValue{"TitleTooLong", kTeory, "Параллельный и последовательный порт",
                                   "Порты"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Form4Test, ClosingPostsTheRecordBeingEdited) {
    goTo(3);
    typeInCell(QStringLiteral("при закрытии"));
    // Closes with the cell editor still open, so the typed text must pass through the record to
    // the file on the way out.
    form_->close();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(fileTitles()[3], "при закрытии");
    EXPECT_EQ(table_.RecNo(), 3u) << "the table keeps its current record";
}

TEST_F(Form4Test, RightClickPressesATitle) {
    auto* header = static_cast<TitleHeader*>(grid()->horizontalHeader());
    // Gives the middle of a title in viewport coordinates, where the clicks are sent. Unscrolled,
    // column 2 starts at 29 + 49 = 78 and is 247 wide, so x is 78 + 123 = 201.
    const auto titleCentre = [&](int column) {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
    };
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, titleCentre(2));
    EXPECT_EQ(header->pressedTitle(), 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, titleCentre(3));
    EXPECT_EQ(header->pressedTitle(), 3);
}

class Form4ReadOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The block closes this writable table before the fixture opens the file again. The
            // record is marked as deleted so that the pack button would have something to remove.
            course::Table writable;
            writable.Open(path_);
            writable.Append();
            writable.SetField("teory", "тема");
            writable.Post();
            writable.SetDeleted(true);
        }
        table_.Open(path_);
        // Checks the premise of the fixture: without it the refusals below would prove nothing.
        ASSERT_TRUE(table_.ReadOnly());
        form_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    }

    file_replace::test_support::ScratchFolder folder_;
    std::string path_ = folder_.Path("table.dbf");
    course::Table table_{[](const std::string& file, int flags, unsigned mode) {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(file.c_str(), flags, static_cast<mode_t>(mode));
    }};
    shell::test_support::ScriptedDialogsGuard dialogs_;
    TForm4 form_{table_};
};

TEST_F(Form4ReadOnlyTest, SaysWhyAndRefusesEveryChange) {
    const std::string before = ReadAll(path_);
    EXPECT_TRUE(form_.readOnlyNote()->isVisible());
    EXPECT_TRUE(form_.readOnlyNote()->text().contains(QStringLiteral("только для чтения")));
    EXPECT_TRUE(form_.readOnlyNote()->text().contains(QStringLiteral("Нет права на запись")));
    for (auto which : {RecordNavigator::Insert, RecordNavigator::Delete, RecordNavigator::Edit,
                       RecordNavigator::Post, RecordNavigator::Cancel})
        EXPECT_FALSE(form_.navigator()->button(which)->isEnabled()) << which;
    EXPECT_TRUE(form_.navigator()->button(RecordNavigator::Refresh)->isEnabled());

    TopicGrid* grid = form_.grid();
    grid->setCurrentIndex(grid->model()->index(0, kTeory));
    // Typing a letter is an attempt to edit, and the first of the four refusals counted below.
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << "no cell editor opens";
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    form_.packButton()->click();
    QTest::keyClick(grid, Qt::Key_Down);  // on the last row: no new row, no message

    const QStringList errors = dialogs_->texts("error");
    // The letter, Insert, Ctrl+Delete and the pack button give one error apiece, with the same
    // text as the note; Down on the last row gives none. No confirmation was asked, so the refusal
    // comes before the question about marking.
    ASSERT_EQ(errors.size(), 4) << errors.join(u'|').toStdString();
    for (const QString& error : errors) EXPECT_EQ(error, form_.readOnlyNote()->text());
    EXPECT_TRUE(dialogs_->texts("confirm").isEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(table_.State(), course::TableState::Browse);
    EXPECT_EQ(ReadAll(path_), before);
}

}  // namespace
