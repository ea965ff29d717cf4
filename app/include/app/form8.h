#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "search/course_search.h"
#include "shell/deferred_contents.h"

class CourseSearchTarget;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

// The search of the whole course: one line for the words, the pages found as they are typed,
// best first, and the page of a result opened with Enter or a double click. The index is built
// on a thread of its own at the first showing; the words and results stay from one showing to
// the next.
class TForm8 final : public QDialog {
    Q_OBJECT
public:
    // `folder` is the course's Info folder.
    TForm8(CourseSearchTarget& target, std::filesystem::path folder, QWidget* parent = nullptr);

    // Runs the search for the words in the field.
    void Edit1Change();
    // Opens the page of the chosen result, or of the first when none is chosen.
    void ListBox1DblClick();

    QLineEdit* wordsField() const {
        contents_.ensure();
        return Edit1;
    }
    QListWidget* results() const {
        contents_.ensure();
        return ListBox1;
    }
    QLabel* countLabel() const {
        contents_.ensure();
        return Label1;
    }
    const std::vector<search::SearchResult>& found() const { return found_; }

    void setVisible(bool visible) override;

protected:
    // The down arrow in the words field goes on to the results.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createContents();
    void showCount(const QString& text);

    CourseSearchTarget& target_;
    search::CourseSearch search_;
    std::vector<search::SearchResult> found_;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    // Looks whether the index is ready while it is built.
    QTimer* Timer1 = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};
