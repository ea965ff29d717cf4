/*
 * Lets a grid edit the topic table row by row, with at most one record being changed at a time.
 * Typed text goes into the table's pending record, and leaving the row, appending, marking,
 * packing or refreshing first commits it through Commit(). Text the table refuses is kept aside in
 * toMend_ for the row mendRow_, is shown in place of the stored value, and blocks every commit
 * until it is corrected or cancelled. Rows are record numbers, with a pending new record as one
 * extra row at the end.
 */
#include "admin/topic_editor.h"

#include <algorithm>

namespace admin {

// The order here is the grid's column numbering, which every int column argument refers to. The
// list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<TopicColumn>& TopicColumns() {
    static const std::vector<TopicColumn> columns = {
        {"abs_ind", "Инд.", 29},
        {"teory_lev", "Уровень", 49},
        {"teory", "Теория", 247},
        {"teory_path", "Маршрут к файлу", 390},
        {"Lab_lev", "Уровень", 50},
        {"Lab", "Лабораторные", 288},
        {"Lab_path", "Маршрут к файлу лаб.", 341},
        {"Stend_Lev", "Уровень Stend", 50},
        {"Stend", "Лаб. стенд", 288},
        {"Stend_Path", "Маршрут Stend", 341},
        {"Dwnl_lev", "Уровень", 50},
        {"Dwnl", "Ссылки", 276},
        {"Dwnl_path", "Путь к ссылкам", 287},
    };
    return columns;
}

TopicEditor::TopicEditor(course::Table& table) : table_(table) {}

int TopicEditor::RowCount() const {
    if (!table_.IsOpen()) return 0;
    return static_cast<int>(table_.RecordCount()) + (Appending() ? 1 : 0);
}

int TopicEditor::CurrentRow() const {
    if (!table_.IsOpen()) return -1;
    // Must come before the empty-table check: in a table with no records, a pending new one is row
    // 0, not -1.
    if (Appending()) return static_cast<int>(table_.RecordCount());
    if (table_.RecordCount() == 0) return -1;
    return static_cast<int>(table_.RecNo());
}

int TopicEditor::FieldOf(int column) const {
    if (column < 0 || column >= static_cast<int>(TopicColumns().size())) return -1;
    return table_.FieldIndex(TopicColumns()[static_cast<std::size_t>(column)].field);
}

// A refused text wins over the stored one, so the user sees what they typed and can correct it.
std::string TopicEditor::Text(int row, int column) const {
    if (Mending() && row == mendRow_) {
        const auto refused = toMend_.find(column);
        if (refused != toMend_.end()) return refused->second.text;
    }
    return StoredText(row, column);
}

std::string TopicEditor::StoredText(int row, int column) const {
    const int field = FieldOf(column);
    if (field < 0 || row < 0 || row >= RowCount()) return {};
    return table_.AsString(static_cast<std::size_t>(row), field);
}

bool TopicEditor::Marked(int row) const {
    // The limit is the record count, not RowCount(), because a pending new row has no mark in the
    // file yet.
    if (row < 0 || row >= static_cast<int>(table_.RecordCount())) return false;
    return table_.Deleted(static_cast<std::size_t>(row));
}

bool TopicEditor::Numeric(int column) const {
    const int field = FieldOf(column);
    return field >= 0 && table_.Fields()[static_cast<std::size_t>(field)].type == 'N';
}

bool TopicEditor::CanModify() const { return table_.IsOpen() && !table_.ReadOnly(); }

std::string TopicEditor::ReadOnlyMessage() const {
    if (!table_.IsOpen()) return "Таблица тем не открыта: изменить её нельзя";
    if (!table_.ReadOnly()) return {};
    std::string message =
        "Таблицу тем изменить нельзя: файл «" + table_.Path() + "» открыт только для чтения.";
    if (!table_.ReadOnlyReason().empty()) message += " " + table_.ReadOnlyReason();
    return message;
}

bool TopicEditor::Editing() const {
    const course::TableState state = table_.State();
    return state == course::TableState::Edit || state == course::TableState::Insert;
}

bool TopicEditor::Appending() const { return table_.State() == course::TableState::Insert; }

bool TopicEditor::Modified() const { return Editing() && (table_.Modified() || Mending()); }

// True when leaving the row would make it vanish: a new row into which nothing was typed, refused
// text included.
bool TopicEditor::CommitDropsRow() const { return Appending() && !Modified(); }

// Refused texts count only while the edit they belong to lasts and its row is current. Leftovers
// from an ended edit are ignored here and cleared by the next SetText.
bool TopicEditor::Mending() const {
    return !toMend_.empty() && Editing() && CurrentRow() == mendRow_;
}

void TopicEditor::RequireNothingToMend() const {
    if (!Mending()) return;
    throw course::TableError(toMend_.begin()->second.reason +
                             ". Исправьте текст в ячейке или отмените правку (Esc)");
}

NavigatorButtons TopicEditor::Buttons() const {
    NavigatorButtons buttons;
    if (!table_.IsOpen()) return buttons;
    const int row = CurrentRow();
    const int rows = RowCount();
    buttons.first = buttons.prior = row > 0;
    // On row 3 of 4 the test is 3 < 3, so next and last go off; with no rows the row is -1 and
    // they stay off too.
    buttons.next = buttons.last = row >= 0 && row < rows - 1;
    buttons.insert = CanModify();
    buttons.remove = CanModify() && rows > 0;
    buttons.edit = CanModify() && rows > 0 && !Editing();
    buttons.post = buttons.cancel = CanModify() && Editing();
    buttons.refresh = true;
    return buttons;
}

void TopicEditor::RequireWritable() const {
    if (!CanModify()) throw course::TableError(ReadOnlyMessage());
}

// Ends the current edit, and throws with the edit still open if a refused text waits. An edit
// without changes is cancelled, not posted, which is also how an untouched new row disappears.
void TopicEditor::Commit() {
    if (!Editing()) return;
    RequireNothingToMend();
    if (table_.Modified())
        table_.Post();
    else
        table_.Cancel();
}

void TopicEditor::MoveTo(int row) {
    if (row == CurrentRow()) return;
    Commit();
    // Counted after Commit, which may have dropped a row: from an untouched new row 4, MoveTo(5)
    // leaves four rows and lands on row 3.
    const int rows = RowCount();
    if (rows == 0) return;
    table_.Go(static_cast<std::size_t>(std::clamp(row, 0, rows - 1)));
}

void TopicEditor::BeginEdit() {
    RequireWritable();
    table_.Edit();
}

void TopicEditor::SetText(int column, const std::string& text) {
    if (!Mending()) toMend_.clear();
    const int row = CurrentRow();
    // Text equal to the stored value needs no write; it also counts as correcting an earlier
    // refused text in this column.
    if (text == StoredText(row, column)) {
        toMend_.erase(column);
        return;
    }
    const int field = FieldOf(column);
    if (field < 0)
        throw course::TableError(std::string("В таблице тем нет поля «") +
                                 TopicColumns().at(static_cast<std::size_t>(column)).field + "»");
    BeginEdit();
    try {
        table_.SetField(field, text);
    } catch (const course::TableError& error) {
        // The edit stays open and the text is kept with the reason, while the rethrow lets the
        // caller report it.
        mendRow_ = CurrentRow();
        toMend_[column] = {text, error.what()};
        throw;
    }
    toMend_.erase(column);
}

// Unlike Commit, this posts even when nothing was changed, so a new row left blank is saved here
// and not dropped.
void TopicEditor::Post() {
    if (!Editing()) return;
    RequireNothingToMend();
    table_.Post();
}

void TopicEditor::Cancel() {
    // Cleared first, so that refused texts go even if no edit is open.
    toMend_.clear();
    if (Editing()) table_.Cancel();
}

void TopicEditor::Append() {
    RequireWritable();
    if (CommitDropsRow()) return;
    Commit();
    table_.Append();
}

bool TopicEditor::CurrentMarked() const { return !Appending() && Marked(CurrentRow()); }

void TopicEditor::SetMark(bool marked) {
    RequireWritable();
    if (Appending()) {
        // A new row exists only as a pending record, so marking it means giving it up; unmarking
        // it has nothing to do.
        if (marked) Cancel();
        return;
    }
    Commit();
    if (CurrentRow() >= 0) table_.SetDeleted(marked);
}

void TopicEditor::Pack() {
    RequireWritable();
    Commit();
    table_.Pack();
}

void TopicEditor::Refresh() {
    // No write check, since a read-only table may be re-read as well. Commit comes first because
    // re-reading must not meet a half-finished edit.
    Commit();
    table_.Refresh();
}

}  // namespace admin
