#pragma once

#include <QStyledItemDelegate>

// Draws a result of the course search, its rich text (title, place, the text around the match
// with the words marked) held in kRichTextRole, on as many lines as it takes.
class SearchResultDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRichTextRole = Qt::UserRole + 1;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
