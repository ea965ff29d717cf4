#include "admin/ui/topic_grid.h"

#include <QKeyEvent>
#include <QStyleOptionHeader>

#include "admin/ui/topic_model.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TitleHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Outside the columns logicalIndexAt gives -1, which matches no section, so nothing is
        // drawn pressed.
        pressed_ = logicalIndexAt(event->position().toPoint());
        viewport()->update();
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TitleHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Sections are not clickable in this grid, so the base class never draws them pressed; the
    // flag is added to the state it has filled in.
    if (logicalIndex == pressed_) option->state |= QStyle::State_Sunken;
}

TopicGrid::TopicGrid(TopicModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setHorizontalHeader(new TitleHeader(this));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the navigator and "Пакование"; the arrow keys move between cells.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    connect(model_, &TopicModel::failed, this,
            [this](const QString& message) { shell::showErrorBox(window(), message); });
}

// May be nested: only the outermost call moves the view, once the whole operation is over. The
// flag is put back by a plain assignment, so this relies on shell::guarded returning normally when
// the operation throws.
void TopicGrid::perform(const std::function<void()>& operation) {
    const bool nested = following_;
    following_ = true;
    shell::guarded(window(), operation);
    following_ = nested;
    // Also runs after a failure. When a click goes from row 2 to row 5 and record 2 can't be
    // committed, the editor has not moved to 5, and the view returns to the editor's row.
    if (!nested) showCurrent();
}

void TopicGrid::showCurrent() {
    const int row = model_->editor().CurrentRow();
    if (row < 0) return;
    // With no current index the column is -1, and the first column is used.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex target = model_->index(row, column);
    const bool nested = following_;
    following_ = true;
    if (currentIndex() != target) setCurrentIndex(target);
    scrollTo(target);
    following_ = nested;
}

// Writes an open cell editor's text to the model and closes it. NoHint matters: RevertModelCache
// would make closeEditor cancel the whole record.
void TopicGrid::finishCellEdit() {
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TopicGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid()) return;
    // Moving between columns of one record leaves it in editing; only a change of row goes on to
    // moveTo, which commits the record being left.
    if (current.row() == model_->editor().CurrentRow()) return;
    perform([&] { model_->moveTo(current.row()); });
}

bool TopicGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Triggers that are not enabled go straight to the base class, so a plain click doesn't put
    // the record into editing.
    if (index.isValid() && (editTriggers() & trigger) && state() != EditingState) {
        bool ready = false;
        perform([&] {
            model_->moveTo(index.row());
            model_->beginEdit();
            // Reached only if both calls above succeed; otherwise no cell editor opens over a
            // record that is not in editing.
            ready = true;
        });
        if (!ready) return false;
    }
    return QTableView::edit(index, trigger, event);
}

void TopicGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem ||
                        hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tabbed ? QAbstractItemDelegate::NoHint : hint);
    // Tab in a cell hands its text to the record and leaves the grid, as it does outside the
    // cells: the grid is never a trap for the keyboard.
    if (tabbed) focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
    // Escape in a cell cancels the whole record, as it does outside the cells.
    if (hint == QAbstractItemDelegate::RevertModelCache) perform([this] { model_->cancel(); });
}

bool TopicGrid::onAppendableLastRow() const {
    const admin::TopicEditor& editor = model_->editor();
    // While the last row is a new one still untouched, Down adds no second blank row.
    if (!editor.CanModify() || editor.CommitDropsRow()) return false;
    // With 5 records only row 4 qualifies; in an empty table Down creates the first record.
    return editor.RowCount() == 0 || currentIndex().row() == editor.RowCount() - 1;
}

void TopicGrid::toggleMarkAsking() {
    const admin::TopicEditor& editor = model_->editor();
    if (editor.RowCount() == 0) return;
    const bool marked = editor.CurrentMarked();
    const QString question =
        marked ? QStringLiteral("Restore Record ?") : QStringLiteral("Delete record?");
    // For a read-only table the question is skipped, and setMark below throws the read-only
    // message for perform to handle.
    if (editor.CanModify() && shell::dialogs().confirm(window(), shell::applicationTitle(),
                                                       question) != shell::Dialogs::Answer::Ok)
        return;
    perform([&] { model_->setMark(!marked); });
}

void TopicGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape cancels a record being edited; otherwise it is the window's.
            if (!model_->editor().Editing()) {
                event->ignore();
                return;
            }
            perform([this] { model_->cancel(); });
            event->accept();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Ctrl+Tab leaves the grid too, as in the other item views.
            if (modifiers & Qt::ControlModifier) {
                focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
                return;
            }
            break;
        case Qt::Key_Insert:
            if (modifiers == Qt::NoModifier) {
                perform([this] { model_->append(); });
                return;
            }
            break;
        case Qt::Key_Delete:
            if (modifiers == Qt::ControlModifier) {
                toggleMarkAsking();
                return;
            }
            break;
        case Qt::Key_Down:
            if (modifiers == Qt::NoModifier && onAppendableLastRow()) {
                perform([this] { model_->append(); });
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}
