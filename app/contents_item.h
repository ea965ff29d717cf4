#pragma once

#include <QString>
#include <QTreeWidgetItem>

// A node of the contents tree as the tree widget shows it. It keeps its title and absolute index
// itself, so that a tree of a thousand rows fills with one allocation for the item and one for
// its title per row, where a plain item allocates its column lists too. The title is fixed: the
// tree is refilled, not edited.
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
