#pragma once

#include <QFrame>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "stand/line_timeline.h"

// A strip chart of the last ten seconds of a port's lines, one row per line with its pin and
// name, high while raised, the newest moment at the right. It shows only what the panel read or
// wrote; when the panel stops, the chart stands still. A zoom shortens the strip down to one
// frame of a serial line or one handshake, with edges recorded at their own times.
class LineChart final : public QFrame {
    Q_OBJECT
public:
    struct Row {
        QString label;  // pin and name, e.g. " 2  db0"
        QString name;   // the name a screen reader says, e.g. "db0"
    };

    LineChart(const QString& accessibleName, std::vector<Row> rows,
              stand::Clock& clock = stand::SteadyClock(), QWidget* parent = nullptr);

    // One poll's reading: bit i for rows[i].
    void record(std::uint32_t states);
    // The lines' states from `time` on, in the time axis's units; times come in order.
    void recordAt(std::int64_t time, std::uint32_t states);
    // The strip's length and the units of a second in which times are recorded; the default is
    // the poll's ten seconds in milliseconds. Forgets what was recorded.
    void setTimeAxis(std::int64_t window, std::int64_t unitsPerSecond);
    const stand::LineTimeline& timeline() const { return timeline_; }
    // The traces' area: all that a poll redraws.
    QRect plotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Moves the drawn traces left by the columns the newest moment advanced and draws the new
    // columns only: a column is a fixed slice of time. Returns what looks different now, in the
    // plot's coordinates.
    QRegion advanceTraces();
    int plotHeight() const;
    void drawTraces(int fromColumn);
    void paintGrid(QPainter& painter, const QRect& plot) const;
    void paintLabels(QPainter& painter, const QRect& plot) const;
    // Follows the timeline's newest moment.
    void redrawAfterRecord(bool linesChanged);
    std::int64_t perColumn() const;

    std::vector<Row> rows_;
    std::vector<std::string> names_;
    stand::LineTimeline timeline_;
    std::int64_t unitsPerSecond_ = 1000;
    int labelWidth_ = 0;
    int rightMargin_ = 0;
    QImage traces_;                 // the plot's rows with their traces, once painted
    std::int64_t rightColumn_ = 0;  // the slice of time drawn in the image's last column
    bool stale_ = true;             // records came while hidden, or none drawn: the image is behind
};
