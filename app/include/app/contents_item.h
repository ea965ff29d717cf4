#pragma once

#include <QString>
#include <QTreeWidgetItem>

// A node of the contents tree as the tree widget shows it. It keeps its title and absolute index
// itself, so that filling a tree of a thousand rows allocates little per row, where a plain item
// allocates lists of its columns' texts and values too. The title is fixed: the tree is
// refilled, not edited.
class ContentsItem final : public QTreeWidgetItem {
public:
    // The role under which data() gives the node's absolute index.
    static constexpr int kIndexRole = Qt::UserRole + 1;

    ContentsItem(QString title, int index);

    QVariant data(int column, int role) const override;

private:
    QString title_;
    int index_;
};
