#include "stand/ui/line_chart.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPainter>

#include "stand/simulated_ports.h"
#include "stand/test_support/hand_clock.h"
#include "stand/test_support/recording_port.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

using stand::test_support::HandClock;

std::vector<LineChart::Row> ModemRows() {
    return {{"4  DTR", "DTR"}, {"7  RTS", "RTS"}, {"8  CTS", "CTS"}};
}

// Resizing to the size hint first gives charts with the same rows images of the same size, so two
// results can be compared pixel by pixel.
QImage Render(LineChart& chart) {
    chart.resize(chart.sizeHint());
    QImage image(chart.size(), QImage::Format_RGB32);
    chart.render(&image);
    return image;
}

TEST(LineChartTest, TellsAScreenReaderWhichLinesAreRaised) {
    HandClock clock;
    LineChart chart(QStringLiteral("Линии"), ModemRows(), clock);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&chart);
    EXPECT_EQ(reader->role(), QAccessible::Chart);
    EXPECT_EQ(reader->text(QAccessible::Name), "Линии");
    chart.record(0b101);
    EXPECT_EQ(reader->text(QAccessible::Description), "подняты: DTR, CTS; остальные опущены");
    clock.now += 100;
    chart.record(0);
    EXPECT_EQ(reader->text(QAccessible::Description), "все линии опущены");
}

TEST(LineChartTest, ARaisedLineIsDrawnHighAndAStoppedPollChangesNothing) {
    HandClock clock;
    LineChart chart(QStringLiteral("Линии"), ModemRows(), clock);
    const QImage empty = Render(chart);
    for (int tick = 0; tick < 20; ++tick) {
        clock.now += 100;
        chart.record(0b001);
    }
    const QImage drawn = Render(chart);
    EXPECT_NE(drawn, empty);
    // The raised row carries the raised colour; the low rows do not.
    const auto rowHasRed = [&](int y) {
        for (int x = drawn.width() / 2; x < drawn.width() - 8; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.red() - c.green() > 60) return true;
        }
        return false;
    };
    // Integer division makes this 4 + 2 + 6 = 12, so the checks scan y = 9 in the first row and y
    // = 22 in the second, each three pixels above the middle, where a raised line shows its
    // colour.
    const int firstRowMiddle = 4 + 2 + 13 / 2;
    EXPECT_TRUE(rowHasRed(firstRowMiddle - 3));
    EXPECT_FALSE(rowHasRed(firstRowMiddle + 13 - 3));
    clock.now += 30000;  // the poll stopped
    EXPECT_EQ(Render(chart), drawn);
}

// The poll runs on while another section is shown; a chart seen again shows all it recorded.
TEST(LineChartTest, AHiddenChartShowsWhatItRecordedOnceSeenAgain) {
    HandClock clock;
    LineChart seen(QStringLiteral("Линии"), ModemRows(), clock);
    LineChart hidden(QStringLiteral("Линии"), ModemRows(), clock);
    seen.show();
    for (int tick = 0; tick < 40; ++tick) {
        clock.now += 100;
        const std::uint32_t states = tick % 7 < 3 ? 0b011 : 0b100;
        seen.record(states);
        hidden.record(states);
        // Shown after tick 10 and hidden after tick 20, this chart gets samples before, during and
        // after a visible spell.
        if (tick == 10) hidden.show();
        if (tick == 20) hidden.hide();
    }
    hidden.show();
    EXPECT_EQ(Render(hidden), Render(seen));
}

// Zoomed to one 87 µs frame recorded in nanoseconds, a bit of 8.7 µs is some 35 columns wide.
TEST(LineChartTest, AZoomedChartDrawsOneFastFrameAcrossTheStrip) {
    HandClock clock;
    LineChart chart(QStringLiteral("TD"), {{"3  TD", "TD"}}, clock);
    chart.setTimeAxis(stand::FitWindow(86806), 1'000'000'000);
    const std::int64_t start = 5'000'000'000;
    // 0x55, 8N1: start 0, data 1 0 1 0 1 0 1 0, stop 1.
    for (int bit = 0; bit < 10; ++bit) chart.recordAt(start + bit * 8681, bit % 2);
    chart.recordAt(start + 100000, 1);
    const QImage drawn = Render(chart);
    const QRect plot = chart.plotRect();
    const int y = plot.top() + 13 / 2;
    int edges = 0;
    bool raised = false;
    for (int x = plot.left(); x < plot.right(); ++x) {
        const QColor c = drawn.pixelColor(x, y);
        const bool red = c.red() - c.green() > 60;
        if (red != raised) ++edges;
        raised = red;
    }
    EXPECT_GE(edges, 9) << "the frame's bits are told apart";
    EXPECT_EQ(chart.timeline().Window(), 100000);
}

// With the magnet on and polling off, DTR and RTS take turns on the chart.
TEST(LineChartPanelTest, TheMagnetFeedsTheChartWithoutReadingMore) {
    stand::SimulatedCom plug;
    stand::test_support::RecordingPort port;
    PanelCOM com(plug);
    com.CheckMagnit->click();
    com.Timer3Timer();  // reads CTS off, raises RTS
    EXPECT_EQ(com.Chart->accessibleDescription(), "подняты: RTS; остальные опущены");
    com.Timer3Timer();  // reads CTS on, raises DTR alone
    EXPECT_EQ(com.Chart->accessibleDescription(), "подняты: DTR, CTS; остальные опущены");
    com.CheckMagnit->click();
    EXPECT_EQ(com.Chart->accessibleDescription(), "подняты: CTS; остальные опущены");

    PanelCOM counted(port);
    counted.CheckMagnit->click();
    port.calls.clear();
    counted.Timer3Timer();
    EXPECT_EQ(port.calls.size(), 2u);
    EXPECT_EQ(counted.Chart->accessibleDescription(), "подняты: RTS; остальные опущены");
}

TEST(LineChartPanelTest, ThePollFeedsTheChartWithoutReadingMore) {
    stand::test_support::RecordingPort port;
    PanelLPT lpt(port);
    port.registers[stand::kLptData] = 0x81;
    port.registers[stand::kLptStatus] = 0x08;
    lpt.Timer1Timer();
    EXPECT_EQ(port.calls.size(), 20u);
    EXPECT_EQ(lpt.Chart->timeline().Current(), (1u << 0) | (1u << 7) | (1u << 8));
    EXPECT_EQ(lpt.Chart->accessibleDescription(), "подняты: db0, db7, SR3; остальные опущены");

    port.calls.clear();
    PanelCOM com(port);
    port.registers[stand::kComModemControl] = 0x02;  // RTS
    port.registers[stand::kComModemStatus] = 0x90;   // CTS, DCD
    com.Timer2Timer();
    EXPECT_EQ(port.calls.size(), 11u);
    EXPECT_EQ(com.Chart->accessibleDescription(), "подняты: RTS, CTS, DCD; остальные опущены");
}

}  // namespace
