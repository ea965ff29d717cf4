// The status bar on a course folder whose mount keeps the table's locks on this machine.

#include <QLabel>
#include <QStatusBar>

#include "app/tests/main_window_fixture.h"
#include "course/tests/fake_mount.h"

namespace viewer_testing {
namespace {

class TableLocksTest : public MainWindowFixture {
protected:
    QLabel* note(TForm1& window) {
        return window.statusBar()->findChild<QLabel*>(QStringLiteral("TableLocksNote"));
    }
    std::string folder() const { return shell::fromQ(programDir_) + "Info"; }
};

TEST_F(TableLocksTest, TheStatusBarSaysTheTableIsReadOnlyAndWhy) {
    const course::testing::FakeMount mount(folder(), "cifs", "rw,vers=3.1.1,nobrl");
    const std::unique_ptr<TForm1> window = makeWindow();
    ASSERT_TRUE(window->courseTable().ReadOnly());
    QLabel* label = note(*window);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Таблица курса открыта только для чтения: блокировки "
                                            "её папки не доходят до сервера"));
    EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("Папка «") + programDir_ +
                                            QStringLiteral("Info» подключена по SMB с параметром "
                                                           "nobrl")))
        << label->toolTip().toStdString();
    EXPECT_EQ(label->accessibleName(), label->text());
    EXPECT_EQ(label->accessibleDescription(), label->toolTip());
    EXPECT_TRUE(dialogs_->shown.empty()) << "no message box at start";
}

TEST_F(TableLocksTest, ASingleWriterWritesAndTheStatusBarSaysLocksStayHere) {
    const course::testing::FakeMount mount(folder(), "fuse.sshfs", "rw,user_id=0,group_id=0");
    MainWindowOptions options{programDir_, true, {}, {}};
    options.singleWriter = true;
    TForm1 window(options);
    window.show();
    EXPECT_FALSE(window.courseTable().ReadOnly());
    QLabel* label = note(window);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(),
              QStringLiteral("Блокировки таблицы действуют только на этом компьютере"));
    EXPECT_TRUE(label->toolTip().contains(QStringLiteral("--single-writer")));
}

TEST_F(TableLocksTest, AMountThatCarriesLocksLeavesTheStatusBarAlone) {
    const course::testing::FakeMount mount(folder(), "nfs4", "rw,vers=4.2,local_lock=none");
    const std::unique_ptr<TForm1> window = makeWindow();
    EXPECT_FALSE(window->courseTable().ReadOnly());
    EXPECT_FALSE(note(*window));
}

}  // namespace
}  // namespace viewer_testing
