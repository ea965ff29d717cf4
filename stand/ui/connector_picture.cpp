/*
 * Places the pin boxes and labels of a two-row connector and paints the shell behind them. boxRect
 * is the single source of positions: pins and labels are placed from it when they are added, and
 * paintEvent builds the outline from the same rectangles. sizeHint relies on the same constants,
 * so a change to one of them moves everything together. The boxes and labels are child widgets,
 * which Qt draws over the shell.
 */
#include "stand/ui/connector_picture.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBoxWidth = 30;
constexpr int kBoxHeight = 22;
constexpr int kGap = 4;
// Distance between the left edges of neighbouring boxes, 34 pixels. The other positions come to 18
// for kLeft, 26 for kUpperTop and 56 for kLowerTop.
constexpr int kStep = kBoxWidth + kGap;
constexpr int kShell = 10;  // margin of the connector shell around the pins
constexpr int kLabelHeight = 16;
constexpr int kLeft = kShell + 8;
constexpr int kUpperTop = kLabelHeight + kShell;
constexpr int kLowerTop = kUpperTop + kBoxHeight + 8;

}  // namespace

ConnectorPicture::ConnectorPicture(int upperCount, int lowerCount, QWidget* parent)
    : QFrame(parent), upperCount_(upperCount), lowerCount_(lowerCount) {
    // Positions are absolute and do not follow a resize, so layouts have to keep the widget at its
    // size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PinBox* ConnectorPicture::addPin(int pin, const QString& signal, const QString& objectName) {
    // The box belongs to this widget as its Qt parent; the map only keeps a pointer for lookup.
    auto* box = new PinBox(pin, signal, this);
    box->setObjectName(objectName);
    box->setGeometry(boxRect(pin));
    pins_[pin] = box;
    return box;
}

// Throws std::out_of_range for a pin that was not added.
PinBox* ConnectorPicture::pin(int number) const { return pins_.at(number); }

void ConnectorPicture::addLabel(int pin, const QString& text) { addLabelUnder(pin, pin, text); }

// Both pins must be in the same row, with firstPin on the left, because the first alone decides
// whether the label goes above or below.
void ConnectorPicture::addLabelUnder(int firstPin, int lastPin, const QString& text) {
    auto* label = new QLabel(text, this);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setAlignment(Qt::AlignCenter);
    // QRect::right() is left + width - 1, hence the + 1 in the label's width: over a single box of
    // 30 it comes to 29 + 8 + 1 = 38, four pixels more on each side.
    const QRect first = boxRect(firstPin);
    const QRect last = boxRect(lastPin);
    // Upper labels start at 26 - 10 - 16 + 2 = 2 and end just above the shell's edge at 19. Lower
    // ones start at 77 + 10 - 1 = 86, just below its edge at 84.
    const int top = inUpperRow(firstPin) ? first.top() - kShell - kLabelHeight + 2
                                         : first.bottom() + kShell - 1;
    // Labels may be a little wider than their box; centre them over it.
    label->setGeometry(first.left() - kGap, top, last.right() - first.left() + 2 * kGap + 1,
                       kLabelHeight);
}

QRect ConnectorPicture::boxRect(int pin) const {
    if (inUpperRow(pin)) return {kLeft + (pin - 1) * kStep, kUpperTop, kBoxWidth, kBoxHeight};
    // Pins count from 1, columns from 0. With 13 pins above, pin 14 gets column 0 and x = 18 + 17
    // = 35, halfway between pins 1 and 2 at 18 and 52.
    const int column = pin - upperCount_ - 1;
    return {kLeft + kStep / 2 + column * kStep, kLowerTop, kBoxWidth, kBoxHeight};
}

QSize ConnectorPicture::sizeHint() const {
    // The width follows the upper row alone, so the lower row is expected to be the shorter one.
    // For 13 pins it is 36 + 442 - 4 = 474; the last gap is taken off because no box follows it.
    return {2 * kLeft + upperCount_ * kStep - kGap,
            kLowerTop + kBoxHeight + kShell + kLabelHeight + 2};
}

void ConnectorPicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect upperFirst = boxRect(1);
    const QRect upperLast = boxRect(upperCount_);
    const QRect lowerFirst = boxRect(upperCount_ + 1);
    const QRect lowerLast = boxRect(upperCount_ + lowerCount_);
    QPainterPath shell;
    // The corners follow the outer boxes of each row, so the half-box shift of the lower row gives
    // the shell its slanted sides.
    shell.moveTo(upperFirst.left() - kShell, upperFirst.top() - kShell + 3);
    shell.lineTo(upperLast.right() + kShell, upperLast.top() - kShell + 3);
    shell.lineTo(lowerLast.right() + kShell, lowerLast.bottom() + kShell - 3);
    shell.lineTo(lowerFirst.left() - kShell, lowerFirst.bottom() + kShell - 3);
    shell.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(palette().color(QPalette::Dark), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(palette().color(QPalette::Midlight));
    painter.drawPath(shell);
}
