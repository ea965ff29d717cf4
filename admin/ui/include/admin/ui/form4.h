#pragma once

#include <QDialog>

#include "admin/topic_editor.h"
#include "admin/ui/record_navigator.h"
#include "course/table.h"
#include "shell/deferred_contents.h"

class QLabel;
class QPushButton;
class TopicGrid;
class TopicModel;

// "Редактирование тем учебника": the course table of the main window, edited row by row.
// The window keeps nothing of its own: grid and navigator work on the open table itself.
class TForm4 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(course::Table& table, QWidget* parent = nullptr);

    TopicGrid* grid() const {
        contents_.ensure();
        return TzGrid1;
    }
    RecordNavigator* navigator() const {
        contents_.ensure();
        return TzNavigator1;
    }
    QPushButton* packButton() const {
        contents_.ensure();
        return Button1;
    }
    QLabel* readOnlyNote() const {
        contents_.ensure();
        return readOnlyNote_;
    }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void createContents();
    void Button1Click();
    void TzNavigator1Click(RecordNavigator::Button which);
    void updateControls();
    // Escape: asks whether to post a changed record, then closes; Cancel keeps the window.
    void closeAsking();
    // A record still being edited is posted; false, with the error shown, when that failed.
    bool leaveEditing();

    admin::TopicEditor editor_;
    TopicModel* model_ = nullptr;
    TopicGrid* TzGrid1 = nullptr;
    RecordNavigator* TzNavigator1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* readOnlyNote_ = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};
