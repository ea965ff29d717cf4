/*
 * Serves a contents row's title and index from its own fields, leaving other roles and columns to
 * the base item.
 */
#include "app/contents_item.h"

#include <utility>

ContentsItem::ContentsItem(QString title, int index)
    : QTreeWidgetItem(UserType), title_(std::move(title)), index_(index) {}

QVariant ContentsItem::data(int column, int role) const {
    if (column != 0) return QTreeWidgetItem::data(column, role);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return title_;
        case kIndexRole:
            return index_;
        default:
            return QTreeWidgetItem::data(column, role);
    }
}
