#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "admin/topic_editor.h"

// The course table as the topic grid shows it: one row per record, the appended record last.
// Every change goes through the operations below, which keep the views in step with the table
// and throw what the table throws.
class TopicModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TopicModel(admin::TopicEditor& editor, QObject* parent = nullptr);

    admin::TopicEditor& editor() { return editor_; }
    const admin::TopicEditor& editor() const { return editor_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A cell typed in the grid; a refused value is reported through failed().
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void moveTo(int row);
    void beginEdit();
    void post();
    void cancel();
    void append();
    void setMark(bool marked);
    void pack();
    void refresh();
    // Shows the table afresh, as it stands, without touching it.
    void reload();

Q_SIGNALS:
    // After every operation: the current row, the editing state or a mark may have changed.
    void stateChanged();
    void failed(const QString& message);

private:
    void commitRow();
    void rowChanged(int row);
    void dropAppendedRow();
    // Shows the whole table afresh after `change`, also when it throws.
    void resetAround(const std::function<void()>& change);

    admin::TopicEditor& editor_;
};
