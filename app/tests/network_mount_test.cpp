// Copies of the program whose course folder lies on a network mount (network_mount.sh) while
// the file server goes away mid-run and comes back: a student's copy says once that the folder
// cannot be read and keeps its contents; a teacher's copy refuses the write and the table on
// the server stays whole.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/ui/form4.h"
#include "admin/ui/record_navigator.h"
#include "admin/ui/topic_grid.h"
#include "app/form1.h"
#include "shell/test_support/scripted_dialogs.h"
#include "course/table.h"
#include "shell/mnemonic.h"
#include "shell/qstr.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The course on the server: a start page and a table of theory rows titled by `titles`, which
// the server's user may write.
class NetworkMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.empty() || mounted_.empty()) GTEST_SKIP() << "runs under network_mount.sh";
        ASSERT_TRUE(QDir().mkpath(shell::toQ(server_ + "/Info")));
        QFile page(shell::toQ(server_ + "/Info/index.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><meta charset='utf-8'></head><body>Начало</body></html>");
        page.close();
        addRows({"Введение", "Параллельный порт", "Последовательный порт"});
        ASSERT_EQ(::chmod(serverTable().c_str(), 0666), 0);
    }

    std::string serverTable() const { return server_ + "/Info/table.dbf"; }
    std::string mountedInfo() const { return mounted_ + "/Info"; }

    void addRows(const std::vector<std::string>& titles) {
        course::Table table;
        table.Open(serverTable());
        for (const std::string& title : titles) {
            table.Append();
            table.SetField("abs_ind", std::to_string(table.RecordCount()));
            table.SetField("teory_lev", "0");
            table.SetField("teory", title);
            table.Post();
        }
    }

    std::vector<std::string> serverTitles() const {
        course::Table table;
        table.Open(serverTable());
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < table.RecordCount(); ++i) {
            titles.push_back(table.AsString(i, table.FieldIndex("teory")));
        }
        return titles;
    }

    // VELORNA_MOUNT_CONTROL stop|start: the server goes away, or comes back and is mounted again.
    static void control(const char* what) {
        const std::string command = Environment("VELORNA_MOUNT_CONTROL") + " " + what;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string server_ = Environment("VELORNA_SERVER_FOLDER");
    std::string mounted_ = Environment("VELORNA_MOUNTED_FOLDER");
    shell::test_support::ScriptedDialogsGuard dialogs_;
};

QStringList topTitles(const QTreeWidget* tree) {
    QStringList titles;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) titles << tree->topLevelItem(i)->text(0);
    return titles;
}

QAction* theorySection(TForm1& window) {
    for (QAction* action : window.mainMenu()->actions()) {
        if (shell::shownText(action->text()) == QStringLiteral("Теоретический материал")) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(NetworkMountTest, AStudentIsToldOnceThatTheFolderCannotBeReadAndKeepsItsContents) {
    TForm1 window(MainWindowOptions{shell::toQ(mounted_ + "/"), true, {}, {}});
    window.show();
    ASSERT_TRUE(dialogs_->shown.empty()) << dialogs_->shown.front().text.toStdString();
    const QStringList before = topTitles(window.treeView());
    ASSERT_EQ(before, (QStringList{"Введение", "Параллельный порт", "Последовательный порт"}));
    QAction* section = theorySection(window);
    ASSERT_TRUE(section);

    control("stop");
    QElapsedTimer commands;
    commands.start();
    for (int command = 0; command < 3; ++command) {
        section->trigger();
        QCoreApplication::processEvents();
    }
    std::printf("%s: a section command with the server gone took %.0f ms\n",
                Environment("VELORNA_MOUNT_KIND").c_str(),
                static_cast<double>(commands.elapsed()) / 3);
    ASSERT_EQ(dialogs_->shown.size(), 1u) << "one message for the whole outage";
    const QString said = dialogs_->shown.front().text;
    std::printf("%s, student: %s\n", Environment("VELORNA_MOUNT_KIND").c_str(),
                said.toStdString().c_str());
    EXPECT_TRUE(said.startsWith(QStringLiteral("Папка курса «") + shell::toQ(mountedInfo()) +
                                QStringLiteral("» не читается")))
        << said.toStdString();
    EXPECT_EQ(topTitles(window.treeView()), before);
    auto* note = window.statusBar()->findChild<QLabel*>(QStringLiteral("CourseFolderNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(shell::toQ(mountedInfo()))) << note->text().toStdString();
    EXPECT_EQ(note->accessibleName(), note->text());

    addRows({"Регистры"});  // the teacher at the server meanwhile
    control("start");
    section->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(topTitles(window.treeView()), QStringList(before) << QStringLiteral("Регистры"));
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(dialogs_->shown.size(), 1u);

    control("stop");
    section->trigger();
    EXPECT_EQ(dialogs_->shown.size(), 2u) << "a new outage is said again";
    control("start");
}

TEST_F(NetworkMountTest, ATeachersWriteIsRefusedAndTheTableOnTheServerStaysWhole) {
    const std::vector<std::string> before = serverTitles();
    course::Table table;
    table.SetSingleWriter(true);  // otherwise a copy on this mount only reads
    table.Open(mountedInfo() + "/table.dbf");
    ASSERT_FALSE(table.ReadOnly()) << table.ReadOnlyReason();
    TForm4 form(table);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TopicGrid* grid = form.grid();
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("LPT"));
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_EQ(table.State(), course::TableState::Edit);

    control("stop");
    form.navigator()->button(RecordNavigator::Post)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs_->shown.size(), 1u) << "the write is refused with a message";
    EXPECT_EQ(dialogs_->shown.front().kind, QStringLiteral("error"))
        << dialogs_->shown.front().text.toStdString();
    EXPECT_EQ(table.State(), course::TableState::Edit) << "the edit is kept";
    std::printf("%s, teacher: %s\n", Environment("VELORNA_MOUNT_KIND").c_str(),
                dialogs_->shown.front().text.toStdString().c_str());

    form.navigator()->button(RecordNavigator::Cancel)->click();
    form.packButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs_->shown.size(), 2u) << "the pack is refused too";
    std::printf("%s, pack: %s\n", Environment("VELORNA_MOUNT_KIND").c_str(),
                dialogs_->shown.back().text.toStdString().c_str());
    EXPECT_FALSE(QFileInfo::exists(shell::toQ(mountedInfo() + "/table.dbf")))
        << "no table made in the place of the one the mount no longer reaches";

    control("start");
    EXPECT_EQ(serverTitles(), before);
    EXPECT_TRUE(QFileInfo(shell::toQ(mountedInfo() + "/table.dbf")).isFile());
}

}  // namespace
