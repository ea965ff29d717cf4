#include "admin/ui/record_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int kGlyph = 16;

// Six pixels wide and ten high, centred on y = 8, the middle of the 16 pixel glyph; x is the left
// edge whichever way it points.
QPolygonF triangle(bool left, qreal x) {
    return left ? QPolygonF({QPointF(x + 6, 3), QPointF(x + 6, 13), QPointF(x, 8)})
                : QPolygonF({QPointF(x, 3), QPointF(x, 13), QPointF(x + 6, 8)});
}

QIcon glyph(RecordNavigator::Button which) {
    QPixmap pixmap(kGlyph, kGlyph);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (which) {
        case RecordNavigator::First:
            p.drawRect(QRectF(3, 3, 2, 10));
            // Bar at 3 to 5 and triangle at 6 to 12; the Last glyph mirrors this about x = 8, with
            // 4 to 10 and 11 to 13.
            p.drawPolygon(triangle(true, 6));
            break;
        case RecordNavigator::Prior:
            p.drawPolygon(triangle(true, 5));
            break;
        case RecordNavigator::Next:
            p.drawPolygon(triangle(false, 5));
            break;
        case RecordNavigator::Last:
            p.drawPolygon(triangle(false, 4));
            p.drawRect(QRectF(11, 3, 2, 10));
            break;
        case RecordNavigator::Insert:
            p.drawRect(QRectF(7, 3, 2, 10));
            p.drawRect(QRectF(3, 7, 10, 2));
            break;
        case RecordNavigator::Delete:
            p.drawRect(QRectF(3, 7, 10, 2));
            break;
        case RecordNavigator::Edit:
            p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(13, 11), QPointF(8, 5)}));
            break;
        case RecordNavigator::Post:
            // Stroked glyphs replace the empty pen set above; the brush goes too, leaving just the
            // line.
            p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
            break;
        case RecordNavigator::Cancel:
            p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case RecordNavigator::Refresh: {
            p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::FlatCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: from
            // 60 through 280 to 340 degrees, leaving an 80 degree gap at the upper right for the
            // arrowhead.
            p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13, 4), QPointF(9, 7)}));
            break;
        }
    }
    return QIcon(pixmap);
}

}  // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    const char* const hints[kButtonCount] = {
        "Первая запись",    "Предыдущая запись",   "Следующая запись",
        "Последняя запись", "Вставить запись",     "Удалить запись или восстановить помеченную",
        "Изменить запись",  "Сохранить изменения", "Отменить изменения",
        "Обновить данные"};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFixedSize(240, 25);
    for (int i = 0; i < kButtonCount; ++i) {
        const auto which = static_cast<Button>(i);
        auto* button = new QToolButton(this);
        button->setIcon(glyph(which));
        button->setToolTip(QString::fromUtf8(hints[i]));
        button->setAccessibleName(button->toolTip());
        button->setFixedSize(24, 25);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, which] { Q_EMIT clicked(which); });
        layout->addWidget(button);
        buttons_[static_cast<std::size_t>(i)] = button;
    }
}

void RecordNavigator::setButtons(const admin::NavigatorButtons& enabled) {
    // Matched by position, not by name: entry 5 is enabled.remove because Delete has the value 5.
    const bool states[kButtonCount] = {enabled.first,  enabled.prior,  enabled.next, enabled.last,
                                       enabled.insert, enabled.remove, enabled.edit, enabled.post,
                                       enabled.cancel, enabled.refresh};
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setEnabled(states[i]);
}
