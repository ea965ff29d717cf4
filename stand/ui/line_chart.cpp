#include "stand/ui/line_chart.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/shell/qstr.h"

namespace {

constexpr int kRowHeight = 13;
constexpr int kTraceInset = 3;  // between a high trace and the row above
constexpr int kPlotWidth = 400;
constexpr int kAxisHeight = 15;
constexpr int kMargin = 4;
constexpr int kSeconds = static_cast<int>(stand::LineTimeline::kWindowMs / 1000);
const QColor kRaised(255, 0, 0);  // the pin boxes' colour for a line that is on

}  // namespace

LineChart::LineChart(const QString& accessibleName, std::vector<Row> rows, stand::Clock& clock,
                     QWidget* parent)
    : QFrame(parent), rows_(std::move(rows)), timeline_(rows_.size(), clock) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleName);
    setAccessibleDescription(QStringLiteral("ещё не опрошено"));
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    labelWidth_ = 0;
    for (const Row& row : rows_) {
        labelWidth_ = std::max(labelWidth_, fontMetrics().horizontalAdvance(row.label));
        names_.push_back(shell::fromQ(row.name));
    }
    labelWidth_ += 2 * kMargin;
}

void LineChart::record(std::uint32_t states) {
    if (timeline_.Record(states)) {
        setAccessibleDescription(shell::toQ(stand::DescribeLines(names_, timeline_.Current())));
    }
    // Every trace moves left by one poll: the plot is redrawn, labels and axis are not.
    update(plotRect());
}

QSize LineChart::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {frame + labelWidth_ + kPlotWidth + 2 * kMargin,
            frame + kMargin + static_cast<int>(rows_.size()) * kRowHeight + kAxisHeight};
}

QRect LineChart::plotRect() const {
    const QRect inside = contentsRect();
    return {inside.left() + labelWidth_, inside.top() + kMargin, kPlotWidth,
            static_cast<int>(rows_.size()) * kRowHeight};
}

int LineChart::rowTop(std::size_t row) const {
    return plotRect().top() + static_cast<int>(row) * kRowHeight;
}

void LineChart::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect plot = plotRect();
    painter.fillRect(plot, palette().color(QPalette::Base));
    paintGrid(painter, plot);
    paintTraces(painter, plot);
    if (!plot.contains(event->rect())) paintLabels(painter, plot);
}

void LineChart::paintGrid(QPainter& painter, const QRect& plot) const {
    for (std::size_t row = 1; row < rows_.size(); row += 2) {
        painter.fillRect(plot.left(), rowTop(row), plot.width(), kRowHeight,
                         palette().color(QPalette::AlternateBase));
    }
    painter.setPen(palette().color(QPalette::Midlight));
    for (int second = 0; second <= kSeconds; ++second) {
        const int x = plot.left() + second * (plot.width() - 1) / kSeconds;
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
}

void LineChart::paintTraces(QPainter& painter, const QRect& plot) const {
    if (timeline_.Empty()) return;
    const std::int64_t right = timeline_.Newest();
    const std::int64_t left = right - stand::LineTimeline::kWindowMs;
    const auto xOf = [&](std::int64_t time) {
        const std::int64_t clamped = std::max(time, left);
        return plot.left() + static_cast<int>((clamped - left) * (plot.width() - 1) /
                                              stand::LineTimeline::kWindowMs);
    };
    const std::vector<stand::LineTimeline::Sample> samples = timeline_.Samples();
    const QColor low = palette().color(QPalette::Dark);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const int high = rowTop(row) + kTraceInset;
        const int base = rowTop(row) + kRowHeight - 2;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const int from = xOf(samples[i].time);
            const int to = i + 1 < samples.size()
                               ? xOf(samples[i + 1].pausedSince >= 0 ? samples[i + 1].pausedSince
                                                                     : samples[i + 1].time)
                               : xOf(right);
            const bool raised = (samples[i].states >> row) & 1U;
            if (raised) {
                painter.fillRect(QRect(QPoint(from, high), QPoint(to, base)), kRaised.lighter(170));
                painter.setPen(kRaised.darker(130));
                painter.drawLine(from, high, to, high);
            } else {
                painter.setPen(low);
                painter.drawLine(from, base, to, base);
            }
            // The edge to the next state, unless the poll paused in between.
            if (i + 1 < samples.size() && samples[i + 1].pausedSince < 0 &&
                (((samples[i + 1].states >> row) & 1U) != static_cast<unsigned>(raised))) {
                painter.setPen(low);
                painter.drawLine(to, high, to, base);
            }
        }
    }
}

void LineChart::paintLabels(QPainter& painter, const QRect& plot) const {
    painter.setPen(palette().color(QPalette::WindowText));
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        painter.drawText(
            QRect(contentsRect().left() + kMargin, rowTop(row), labelWidth_, kRowHeight),
            Qt::AlignLeft | Qt::AlignVCenter, rows_[row].label);
    }
    // Seconds before the newest moment, which is at the right edge.
    for (int second = 0; second <= kSeconds; second += 2) {
        const int x = plot.left() + (kSeconds - second) * (plot.width() - 1) / kSeconds;
        const QString text =
            second == 0 ? QStringLiteral("0 с") : QStringLiteral("−%1").arg(second);
        const QRect box(x - 20, plot.bottom() + 1, 40, kAxisHeight);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}
