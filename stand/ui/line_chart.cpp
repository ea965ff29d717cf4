#include "stand/ui/line_chart.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cstring>

#include "shell/qstr.h"

namespace {

constexpr int kRowHeight = 13;
constexpr int kTraceInset = 3;  // between a high trace and the row above
constexpr int kPlotWidth = 400;
constexpr int kAxisHeight = 15;
constexpr int kMargin = 4;
constexpr int kDivisions = 10;  // grid lines across the strip
const QString kNow = QStringLiteral("0 мкс");  // the widest label of the newest moment
const QColor kRaised(255, 0, 0);             // the pin boxes' colour for a line that is on
const QColor kRaisedFill = kRaised.lighter(170);
const QColor kRaisedLine = kRaised.darker(130);

// A screen reader tells a chart from a bare frame, which it passes over.
QAccessibleInterface* chartInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("LineChart") || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

}  // namespace

LineChart::LineChart(const QString& accessibleName, std::vector<Row> rows, stand::Clock& clock,
                     QWidget* parent)
    : QFrame(parent), rows_(std::move(rows)), timeline_(rows_.size(), clock) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    static const bool chartsKnown = [] {
        QAccessible::installFactory(&chartInterface);
        return true;
    }();
    (void)chartsKnown;
    setAccessibleName(accessibleName);
    setAccessibleDescription(QStringLiteral("ещё не опрошено"));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    for (const Row& row : rows_) {
        labelWidth_ = std::max(labelWidth_, fontMetrics().horizontalAdvance(row.label));
        names_.push_back(shell::fromQ(row.name));
    }
    labelWidth_ += 2 * kMargin;
    // The newest moment's label is centred on the plot's right edge.
    rightMargin_ = std::max(kMargin, fontMetrics().horizontalAdvance(kNow) / 2 + 2);
}

void LineChart::record(std::uint32_t states) { redrawAfterRecord(timeline_.Record(states)); }

void LineChart::recordAt(std::int64_t time, std::uint32_t states) {
    redrawAfterRecord(timeline_.RecordAt(time, states));
}

void LineChart::setTimeAxis(std::int64_t window, std::int64_t unitsPerSecond) {
    if (window == timeline_.Window() && unitsPerSecond == unitsPerSecond_) return;
    timeline_.Clear();
    timeline_.SetWindow(window);
    unitsPerSecond_ = unitsPerSecond;
    stale_ = true;
    update();
}

std::int64_t LineChart::perColumn() const {
    return std::max<std::int64_t>(1, timeline_.Window() / kPlotWidth);
}

void LineChart::redrawAfterRecord(bool linesChanged) {
    if (linesChanged) {
        setAccessibleDescription(shell::toQ(stand::DescribeLines(names_, timeline_.Current())));
    }
    // The poll runs on while another section is shown: the traces are drawn when next seen.
    if (!isVisible() || traces_.isNull()) {
        stale_ = true;
        return;
    }
    const QRegion changed = advanceTraces();
    if (!changed.isEmpty()) update(changed.translated(plotRect().topLeft()));
}

QSize LineChart::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {frame + labelWidth_ + kPlotWidth + kMargin + rightMargin_,
            frame + kMargin + plotHeight() + kAxisHeight};
}

QRect LineChart::plotRect() const {
    const QRect inside = contentsRect();
    return {inside.left() + labelWidth_, inside.top() + kMargin, kPlotWidth, plotHeight()};
}

int LineChart::plotHeight() const { return static_cast<int>(rows_.size()) * kRowHeight; }

QRegion LineChart::advanceTraces() {
    const std::int64_t right = timeline_.Newest() / perColumn();
    const std::int64_t shift = std::clamp<std::int64_t>(right - rightColumn_, 0, kPlotWidth);
    rightColumn_ = right;
    if (shift > 0) {
        const int kept = kPlotWidth - static_cast<int>(shift);
        const auto bytes = static_cast<std::size_t>(kept) * 4;
        for (int y = 0; y < traces_.height(); ++y) {
            uchar* line = traces_.scanLine(y);
            std::memmove(line, line + shift * 4, bytes);
        }
    }
    // The last column kept is drawn again: the state that ran on up to now ends there.
    drawTraces(std::max(0, kPlotWidth - static_cast<int>(shift) - 1));

    // Left of its first edge in view a row is one steady state, the same before the move as
    // after it: only from that edge on does the row look different.
    const std::vector<stand::LineTimeline::Sample> samples = timeline_.Samples();
    const std::int64_t first = rightColumn_ - (kPlotWidth - 1);
    const auto columnOf = [&](std::int64_t time) { return time / perColumn() - first; };
    const std::int64_t start = columnOf(samples.front().time);
    QRegion changed;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        std::int64_t edge = start > 0 ? start : kPlotWidth;
        for (std::size_t i = 1; i < samples.size() && edge == kPlotWidth; ++i) {
            if (samples[i].pausedSince >= 0) {
                edge = columnOf(samples[i].pausedSince);
            } else if (((samples[i].states ^ samples[i - 1].states) >> row) & 1U) {
                edge = columnOf(samples[i].time);
            }
        }
        const int from = static_cast<int>(std::clamp<std::int64_t>(edge - 1, 0, kPlotWidth));
        if (from < kPlotWidth) {
            changed +=
                QRect(from, static_cast<int>(row) * kRowHeight, kPlotWidth - from, kRowHeight);
        }
    }
    return changed;
}

void LineChart::drawTraces(int fromColumn) {
    const std::int64_t first = rightColumn_ - (kPlotWidth - 1);  // the time slice of column 0
    const auto xOf = [&](std::int64_t time) {
        return static_cast<int>(std::max<std::int64_t>(time / perColumn() - first, 0));
    };
    const std::vector<stand::LineTimeline::Sample> samples = timeline_.Samples();
    // Gathered first and drawn in three batches: a pen change per segment would cost more than
    // the drawing when every line moves at every poll.
    QVector<QRect> bands;
    QVector<QLine> highs;
    QVector<QLine> lows;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const int high = static_cast<int>(row) * kRowHeight + kTraceInset;
        const int base = static_cast<int>(row) * kRowHeight + kRowHeight - 2;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const bool last = i + 1 == samples.size();
            const bool paused = !last && samples[i + 1].pausedSince >= 0;
            const int to = last     ? kPlotWidth - 1
                           : paused ? xOf(samples[i + 1].pausedSince)
                                    : xOf(samples[i + 1].time);
            if (to < fromColumn) continue;
            const int from = xOf(samples[i].time);
            const bool raised = (samples[i].states >> row) & 1U;
            if (raised) {
                bands.append(QRect(QPoint(from, high), QPoint(to, base)));
                highs.append(QLine(from, high, to, high));
            } else {
                lows.append(QLine(from, base, to, base));
            }
            // The edge to the next state, unless the poll paused in between.
            if (!last && !paused && ((samples[i + 1].states >> row) & 1U) != unsigned{raised}) {
                lows.append(QLine(to, high, to, base));
            }
        }
    }
    QPainter painter(&traces_);
    const int width = kPlotWidth - fromColumn;
    painter.setClipRect(fromColumn, 0, width, traces_.height());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        painter.fillRect(fromColumn, static_cast<int>(row) * kRowHeight, width, kRowHeight,
                         palette().color(row % 2 ? QPalette::AlternateBase : QPalette::Base));
    }
    for (const QRect& band : bands) painter.fillRect(band, kRaisedFill);
    painter.setPen(kRaisedLine);
    painter.drawLines(highs);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLines(lows);
}

void LineChart::paintEvent(QPaintEvent* event) {
    if (stale_) {
        if (traces_.isNull()) traces_ = QImage(kPlotWidth, plotHeight(), QImage::Format_RGB32);
        rightColumn_ = timeline_.Newest() / perColumn();
        drawTraces(0);
        stale_ = false;
    }
    const QRect plot = plotRect();
    // A poll redraws the plot alone; frame, labels and axis stay as they are.
    const bool plotOnly = plot.contains(event->rect());
    if (!plotOnly) QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(plot.topLeft(), traces_);
    paintGrid(painter, plot);
    if (!plotOnly) paintLabels(painter, plot);
}

// A line each tenth of the strip (a second of the ten), over the traces: they stand still while
// the traces move under them.
void LineChart::paintGrid(QPainter& painter, const QRect& plot) const {
    painter.setPen(palette().color(QPalette::Midlight));
    for (int division = 0; division <= kDivisions; ++division) {
        const int x = plot.left() + division * (plot.width() - 1) / kDivisions;
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
}

void LineChart::paintLabels(QPainter& painter, const QRect& plot) const {
    painter.setPen(palette().color(QPalette::WindowText));
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const QRect box(contentsRect().left() + kMargin,
                        plot.top() + static_cast<int>(row) * kRowHeight, labelWidth_, kRowHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, rows_[row].label);
    }
    // The time before the newest moment, which is at the right edge, in the largest unit that
    // keeps the strip's length at 2 or more.
    struct Unit {
        std::int64_t perSecond;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{1, "с"}, {1000, "мс"}, {1000000, "мкс"}, {1000000000, "нс"}};
    const double seconds = static_cast<double>(timeline_.Window()) / unitsPerSecond_;
    Unit unit = kUnits[3];
    for (const Unit& candidate : kUnits) {
        if (seconds * candidate.perSecond >= 2) {
            unit = candidate;
            break;
        }
    }
    const double span = seconds * unit.perSecond;
    for (int division = 0; division <= kDivisions; division += 2) {
        const int x = plot.left() + (kDivisions - division) * (plot.width() - 1) / kDivisions;
        const QString ago = QString::number(span * division / kDivisions, 'g', 3)
                                .replace(QLatin1Char('.'), QLatin1Char(','));
        const QString text = division == 0 ? QStringLiteral("0 ") + QString::fromUtf8(unit.name)
                                           : QStringLiteral("−") + ago;
        painter.drawText(QRect(x - 20, plot.bottom() + 1, 40, kAxisHeight),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
}
