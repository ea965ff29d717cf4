#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "stand/line_timeline.h"

// A strip chart of the last ten seconds of a port's lines, one row per line with its pin and
// name, high while raised, the newest moment at the right. It shows only what the panel's poll
// read; when the poll stops, the chart stands still.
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
    const stand::LineTimeline& timeline() const { return timeline_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect plotRect() const;
    int rowTop(std::size_t row) const;
    void paintGrid(QPainter& painter, const QRect& plot) const;
    void paintTraces(QPainter& painter, const QRect& plot) const;
    void paintLabels(QPainter& painter, const QRect& plot) const;

    std::vector<Row> rows_;
    std::vector<std::string> names_;
    stand::LineTimeline timeline_;
    int labelWidth_;
};
