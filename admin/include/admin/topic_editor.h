#pragma once

#include <map>
#include <string>
#include <vector>

#include "course/table.h"

namespace admin {

struct TopicColumn {
    const char* field;
    const char* title;
    int width;  // pixels
};

// The grid's columns, in order.
const std::vector<TopicColumn>& TopicColumns();

// Which buttons of the record navigator can act now.
struct NavigatorButtons {
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
    bool insert = false;
    bool remove = false;
    bool edit = false;
    bool post = false;
    bool cancel = false;
    bool refresh = false;
};

// The topic editor's grid over the main window's open course table. Rows are the records in
// file order, followed by the record being appended while there is one; edits go into the
// table's own record buffer. A row is left through Commit: a changed record is posted, an
// untouched one is left as it was, and an appended record nothing was typed into is dropped.
// A value the record refuses stays in its cell, to be mended: the row is not left while one
// is there, unless the edit is cancelled.
class TopicEditor {
public:
    explicit TopicEditor(course::Table& table);

    int RowCount() const;
    int CurrentRow() const;  // -1 when there is no row
    // The cell as shown: a refused value where one waits to be mended.
    std::string Text(int row, int column) const;
    bool Marked(int row) const;
    bool Numeric(int column) const;

    bool CanModify() const;
    // Why the table cannot be changed, in Russian; empty when it can.
    std::string ReadOnlyMessage() const;
    bool Editing() const;    // a record is being edited or appended
    bool Appending() const;  // the last row is a new record, not in the file yet
    bool Modified() const;   // the record being edited differs from the file, or waits mending
    // Leaving the current row would drop it: an appended record nothing was typed into.
    bool CommitDropsRow() const;
    NavigatorButtons Buttons() const;

    // Posts a changed record, drops an untouched appended one, ends an untouched edit. A failed
    // post throws and leaves the record in editing, so that it can be corrected or cancelled.
    void Commit();
    // Commit, then `row` becomes current.
    void MoveTo(int row);
    void BeginEdit();
    // Begins editing when needed; the same text as the record holds changes nothing. A value
    // the record refuses throws and stays in the cell.
    void SetText(int column, const std::string& text);
    void Post();
    void Cancel();
    // Commit, then a new empty record at the end becomes current. Nothing happens on an
    // appended record that is still untouched.
    void Append();
    bool CurrentMarked() const;
    // Sets or takes back the deletion mark of the current record, after a Commit. Marking an
    // appended record drops it, as it is not in the file.
    void SetMark(bool marked);
    // Commit, then removes the marked records from the file. The record that was current stays
    // current when it survives, else the one kept after it.
    void Pack();
    // Commit, then re-reads the file.
    void Refresh();

private:
    void RequireWritable() const;
    int FieldOf(int column) const;
    std::string StoredText(int row, int column) const;
    // Refuses to leave a record that holds a refused value.
    void RequireNothingToMend() const;
    bool Mending() const;

    struct Refused {
        std::string text;
        std::string reason;
    };
    course::Table& table_;
    int mendRow_ = -1;
    std::map<int, Refused> toMend_;  // by column
};

}  // namespace admin
