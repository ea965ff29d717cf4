/*
 * Presents the records of a TopicEditor as a Qt table. The editor holds the rows, the current
 * record and its editing state; the model adds the notifications that views need around each
 * change. Commands that leave or replace the current record run commitRow first, which posts it or
 * drops an untouched new row, and they finish with stateChanged so that the row indicators are
 * redrawn. Commands throw on failure, while setData reports through the failed signal.
 */
#include "admin/ui/topic_model.h"

#include <QColor>

#include "shell/qstr.h"

TopicModel::TopicModel(admin::TopicEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor) {
    connect(this, &TopicModel::stateChanged, this, [this] {
        // The indicator may have moved from one row to another, so all row headers are refreshed.
        // An empty table is skipped, as its last row would be -1.
        if (rowCount() > 0) Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
}

int TopicModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : editor_.RowCount();
}

int TopicModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(admin::TopicColumns().size());
}

QVariant TopicModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return shell::toQ(editor_.Text(index.row(), index.column()));
        case Qt::BackgroundRole:
            if (editor_.Marked(index.row())) return QColor(Qt::red);
            return {};
        case Qt::TextAlignmentRole:
            if (editor_.Numeric(index.column()))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant TopicModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        const auto& columns = admin::TopicColumns();
        if (section < 0 || section >= static_cast<int>(columns.size())) return {};
        return QString::fromUtf8(columns[static_cast<std::size_t>(section)].title);
    }
    // The row indicator: the current record, marked by its state.
    if (section != editor_.CurrentRow()) return QString();
    // Tested before Editing, so a new record shows the asterisk even while it is also being
    // edited.
    if (editor_.Appending()) return QStringLiteral("*");
    if (editor_.Editing()) return QStringLiteral("I");
    return QStringLiteral("►");
}

Qt::ItemFlags TopicModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Called by the view's delegate from inside Qt's event handling, where an exception must not
// escape; hence the catch and the failed signal.
bool TopicModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    try {
        // SetText takes only a column and writes to the current record, so the edited row has to
        // become current first.
        moveTo(index.row());
        editor_.SetText(index.column(), shell::fromQ(value.toString()));
    } catch (const std::exception& error) {
        // Makes the view read the row again, so that it shows what the editor holds and not the
        // refused text.
        rowChanged(index.row());
        Q_EMIT stateChanged();
        Q_EMIT failed(QString::fromUtf8(error.what()));
        return false;
    }
    rowChanged(index.row());
    Q_EMIT stateChanged();
    return true;
}

void TopicModel::rowChanged(int row) {
    // Lets callers pass CurrentRow unchecked, also when there is no current record.
    if (row < 0 || row >= rowCount()) return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Requires the current row to be the appended one: the row announced as removed must be the row
// that Cancel takes away.
void TopicModel::dropAppendedRow() {
    const int row = editor_.CurrentRow();
    beginRemoveRows({}, row, row);
    editor_.Cancel();
    endRemoveRows();
}

// Leaves the current row as the table would: posts it when changed, drops an untouched new one.
void TopicModel::commitRow() {
    if (!editor_.Editing()) return;
    if (editor_.CommitDropsRow()) {
        dropAppendedRow();
        return;
    }
    const int row = editor_.CurrentRow();
    const int rowsBefore = rowCount();
    // If this throws, no model change has been announced yet, so no begin call is left without its
    // end.
    editor_.Commit();
    // Other copies may have appended records before ours went in at the end.
    if (rowCount() != rowsBefore) {
        beginResetModel();
        endResetModel();
    } else {
        rowChanged(row);
    }
}

void TopicModel::moveTo(int row) {
    if (row != editor_.CurrentRow()) {
        // May remove an untouched new row. That row is the last one, so the target row keeps its
        // number.
        commitRow();
        editor_.MoveTo(row);
    }
    Q_EMIT stateChanged();
}

void TopicModel::beginEdit() {
    if (editor_.RowCount() == 0) {
        append();
        return;
    }
    editor_.BeginEdit();
    Q_EMIT stateChanged();
}

void TopicModel::post() {
    commitRow();
    Q_EMIT stateChanged();
}

void TopicModel::cancel() {
    // Cancelling a new record removes its row; cancelling a change to an existing one only
    // restores its values.
    if (editor_.Appending()) {
        dropAppendedRow();
    } else {
        editor_.Cancel();
        rowChanged(editor_.CurrentRow());
    }
    Q_EMIT stateChanged();
}

void TopicModel::append() {
    if (!editor_.CanModify()) throw course::TableError(editor_.ReadOnlyMessage());
    // When the current row is already an untouched new one it is kept, so pressing Insert twice
    // leaves a single blank row.
    if (!editor_.CommitDropsRow()) {
        commitRow();
        // Counted after commitRow, which can change the number of rows.
        const int row = rowCount();
        beginInsertRows({}, row, row);
        editor_.Append();  // refuses only a table that cannot be changed, checked above
        endInsertRows();
    }
    Q_EMIT stateChanged();
}

void TopicModel::setMark(bool marked) {
    if (!editor_.CanModify()) throw course::TableError(editor_.ReadOnlyMessage());
    if (editor_.Appending()) {
        // A new record is not posted yet, so marking it for deletion just drops it, and removing
        // the mark has nothing to do.
        if (marked) dropAppendedRow();
    } else {
        commitRow();
        editor_.SetMark(marked);
        rowChanged(editor_.CurrentRow());
    }
    Q_EMIT stateChanged();
}

void TopicModel::pack() {
    if (!editor_.CanModify()) throw course::TableError(editor_.ReadOnlyMessage());
    // Done before the reset, because commitRow sends its own row or reset notifications, and these
    // must not fall between beginResetModel and endResetModel.
    commitRow();
    resetAround([this] { editor_.Pack(); });
}

void TopicModel::refresh() {
    commitRow();
    resetAround([this] { editor_.Refresh(); });
}

// Makes views read everything again without committing or changing the current record.
void TopicModel::reload() {
    resetAround([] {});
}

void TopicModel::resetAround(const std::function<void()>& change) {
    beginResetModel();
    try {
        change();
    } catch (...) {
        endResetModel();
        Q_EMIT stateChanged();
        throw;
    }
    endResetModel();
    Q_EMIT stateChanged();
}
