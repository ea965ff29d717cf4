// Both editors as the main window opens them from "Администрирование" in its drop-down menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "admin/ui/form4.h"
#include "admin/ui/form7.h"
#include "admin/ui/topic_grid.h"
#include "app/form1.h"
#include "course/table.h"
#include "shell/qstr.h"
#include "shell/test_support/program_folder.h"
#include "shell/test_support/scripted_dialogs.h"

namespace {

class AdminMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        tablePath_ = folder_.tablePath();
        course::Table table;
        table.Open(tablePath_);
        for (const char* title : {"Введение", "Параллельный порт"}) {
            table.Append();
            table.SetField("teory", title);
            table.Post();
        }
        // Closed before the main window is built on the same folder, so this setup table does not
        // stay behind as a second open copy.
        table.Close();

        window_ = std::make_unique<TForm1>(MainWindowOptions{folder_.path(), true, {}, {}});
        form4_ = std::make_unique<TForm4>(window_->courseTable(), window_.get());
        form7_ = std::make_unique<TForm7>(window_.get());
        // The slots go by position; the third and the fifth are the two editors under test.
        window_->setDialogs({nullptr, nullptr, form4_.get(), nullptr, form7_.get(), nullptr});
        window_->show();
    }

    // Matches captions exactly and gives null when nothing fits, so tests assert on the result
    // before triggering it.
    QAction* adminItem(const QString& caption) const {
        for (QAction* menu : window_->dropDownMenu()->actions()) {
            if (menu->text() != QStringLiteral("Администрирование") || !menu->menu()) continue;
            for (QAction* item : menu->menu()->actions())
                if (item->text() == caption) return item;
        }
        return nullptr;
    }

    QStringList treeTitles() const {
        QStringList titles;
        for (int i = 0; i < window_->treeView()->topLevelItemCount(); ++i)
            titles << window_->treeView()->topLevelItem(i)->text(0);
        return titles;
    }

    // Runs `inside` once the modal window is up, then triggers `item`, which returns when the
    // window closes.
    static void openModal(QAction* item, QDialog* dialog, const std::function<void()>& inside) {
        // The timer has to be queued before the trigger: the modal window runs its own event loop,
        // and that loop delivers it. `inside` must close the window, or trigger() does not return
        // and the test hangs.
        QTimer::singleShot(0, dialog, [=] {
            EXPECT_TRUE(dialog->isVisible());
            inside();
        });
        item->trigger();
    }

    shell::test_support::ProgramFolder folder_;
    std::string tablePath_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
    std::unique_ptr<TForm1> window_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm7> form7_;
};

TEST_F(AdminMenuTest, TopicEditorWorksOnTheMainWindowsTableAndRefillsNothing) {
    QAction* item = adminItem(QStringLiteral("Редактирование тем"));
    ASSERT_NE(item, nullptr);
    const QStringList before = treeTitles();
    ASSERT_EQ(before,
              (QStringList{QStringLiteral("Введение"), QStringLiteral("Параллельный порт")}));

    openModal(item, form4_.get(), [this] {
        QAbstractItemModel* model = form4_->grid()->model();
        EXPECT_EQ(model->rowCount(), 2);
        form4_->grid()->setCurrentIndex(model->index(1, 2));
        // Puts the text into the record of the row made current just above. Nothing here posts it,
        // so the new title found in the file below comes from closing the window.
        model->setData(model->index(1, 2), QStringLiteral("Порт LPT"));
        form4_->close();
    });
    EXPECT_FALSE(form4_->isVisible());
    EXPECT_EQ(window_->courseTable().Lookup("abs_ind", 0, "teory"), "Введение");
    course::Table copy;
    copy.Open(tablePath_);
    EXPECT_EQ(copy.AsString(1, copy.FieldIndex("teory")), "Порт LPT") << "posted to the file";
    EXPECT_EQ(treeTitles(), before) << "closing the editor refills nothing";

    // An explicit reload brings in the new title, which shows that the tree was merely not
    // refilled before.
    window_->TreeviewDownLoad("Teory");
    EXPECT_EQ(treeTitles(), (QStringList{QStringLiteral("Введение"), QStringLiteral("Порт LPT")}));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(AdminMenuTest, QuestionEditorOpensWithNoFile) {
    QAction* item = adminItem(QStringLiteral("Редактирование тестов"));
    ASSERT_NE(item, nullptr);
    openModal(item, form7_.get(), [this] {
        // A single space is the number label's text when no file is open.
        EXPECT_EQ(form7_->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral(" "));
        // Has to close the window, since openModal waits for that. With no file open there is no
        // save prompt, hence no dialogs at the end.
        form7_->findChild<QAction*>(QStringLiteral("N7"))->trigger();
    });
    EXPECT_FALSE(form7_->isVisible());
    EXPECT_TRUE(dialogs_->shown.empty());
}

}  // namespace
