#pragma once

#include <QHeaderView>
#include <QTableView>
#include <functional>

class TopicModel;

// Column titles; a right click draws a title pressed in and releases the one pressed before.
class TitleHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit TitleHeader(QWidget* parent = nullptr);
    int pressedTitle() const { return pressed_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    int pressed_ = -1;
};

// The topic grid: cells edited in place, a record posted when the row is left, Escape
// cancelling, Down on the last row appending, Insert appending, Ctrl+Delete marking.
class TopicGrid final : public QTableView {
    Q_OBJECT
public:
    explicit TopicGrid(TopicModel* model, QWidget* parent = nullptr);

    // Runs a table operation; an error is shown in the error box, and the grid's current row
    // follows the table's afterwards either way.
    void perform(const std::function<void()>& operation);
    // Hands an open cell editor's text to the record.
    void finishCellEdit();
    // Ctrl+Delete: asks, then sets or takes back the mark of the current record.
    void toggleMarkAsking();
    // The grid's current cell moves to the table's current record.
    void showCurrent();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool onAppendableLastRow() const;

    TopicModel* model_;
    bool following_ = false;
};
