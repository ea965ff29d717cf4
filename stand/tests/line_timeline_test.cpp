#include "stand/line_timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "stand/test_support/hand_clock.h"

namespace stand {
namespace {

using HandClock = test_support::HandClock;

using Sample = LineTimeline::Sample;

std::vector<std::int64_t> Times(const LineTimeline& timeline) {
    std::vector<std::int64_t> times;
    for (const Sample& sample : timeline.Samples()) times.push_back(sample.time);
    return times;
}

class LineTimelineTest : public ::testing::Test {
protected:
    // Polls every 100 ms, as the stand's timers do.
    void Poll(std::uint32_t states, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            clock.now += 100;
            timeline.Record(states);
        }
    }

    HandClock clock{5000};
    LineTimeline timeline{3, clock};
};

TEST_F(LineTimelineTest, KeepsOnlyTheChangesAndTheTimeOfTheLastPoll) {
    EXPECT_TRUE(timeline.Empty());
    Poll(0b001, 5);
    Poll(0b011, 3);
    Poll(0b001);
    // Polls run at 5100 to 5500, 5600 to 5800 and 5900; only the first of each run changes the
    // state, yet Newest moves on with every poll.
    EXPECT_EQ(Times(timeline), (std::vector<std::int64_t>{5100, 5600, 5900}));
    EXPECT_EQ(timeline.Newest(), 5900);
    EXPECT_EQ(timeline.Current(), 0b001u);
    Poll(0b001, 4);
    EXPECT_EQ(timeline.Samples().size(), 3u);
    EXPECT_EQ(timeline.Newest(), 6300);
}

TEST_F(LineTimelineTest, ReportsWhetherALineChanged) {
    clock.now += 100;
    // The very first sample counts as a change even though no line is raised.
    EXPECT_TRUE(timeline.Record(0));
    clock.now += 100;
    EXPECT_FALSE(timeline.Record(0));
    clock.now += 100;
    EXPECT_TRUE(timeline.Record(0b100));
    // Bits beyond the lines are not lines.
    clock.now += 100;
    EXPECT_FALSE(timeline.Record(0b1100));
}

TEST_F(LineTimelineTest, ForgetsWhatLiesBeforeTheWindowButKeepsTheStateAtItsEdge) {
    Poll(0b001);       // 5100
    Poll(0b000, 10);   // 5200
    Poll(0b010, 100);  // 6200 .. 16100
    EXPECT_EQ(timeline.Newest(), 16100);
    // 5200 is in force at the left edge (6100): it stays, 5100 goes.
    EXPECT_EQ(Times(timeline), (std::vector<std::int64_t>{5200, 6200}));
    // The newest sample is now 16300 and the left edge 6300, so 6200 is in force there and 5200
    // can go.
    Poll(0b010, 2);
    EXPECT_EQ(Times(timeline), (std::vector<std::int64_t>{6200}));
}

TEST_F(LineTimelineTest, APauseOfThePollIsMarked) {
    Poll(0b001, 3);  // 5100 .. 5300
    clock.now += 20000;
    timeline.Record(0b001);
    const std::vector<Sample> samples = timeline.Samples();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].pausedSince, -1);
    EXPECT_EQ(samples[1].time, 25300);
    // The state is the same on both sides of the gap, but a sample is still added; it carries the
    // time of the last poll before the gap, while -1 marks a sample with no gap before it.
    EXPECT_EQ(samples[1].pausedSince, 5300);
}

TEST_F(LineTimelineTest, StandsStillWhenThePollStops) {
    Poll(0b101, 3);
    const std::int64_t newest = timeline.Newest();
    clock.now += 60000;  // no poll in the meantime
    EXPECT_EQ(timeline.Newest(), newest);
    EXPECT_EQ(timeline.Samples().size(), 1u);
}

TEST_F(LineTimelineTest, AFullRingDropsTheOldestChange) {
    // Each step flips the state, and 400 steps of 10 ms span under four seconds, well inside the
    // ten-second window, so it is the capacity of 256 that drops samples here, not their age.
    for (int i = 0; i < 400; ++i) {
        clock.now += 10;
        timeline.Record(static_cast<std::uint32_t>(i % 2));
    }
    const std::vector<Sample> samples = timeline.Samples();
    EXPECT_EQ(samples.size(), 256u);
    EXPECT_EQ(samples.back().time, clock.now);
    EXPECT_EQ(samples.front().time, clock.now - 255 * 10);
}

TEST(LineTimelineLines, TakesOneToThirtyTwoLines) {
    HandClock clock{5000};
    EXPECT_THROW(LineTimeline(0, clock), std::invalid_argument);
    EXPECT_THROW(LineTimeline(33, clock), std::invalid_argument);
    LineTimeline wide(32, clock);
    wide.Record(0xFFFFFFFFu);
    EXPECT_EQ(wide.Current(), 0xFFFFFFFFu);
}

// A frame at 115 200 baud, 87 µs long, recorded edge by edge in nanoseconds: a window fitted to
// it keeps every edge, the pause rule scales with the window.
TEST(LineTimelineZoom, AFittedWindowKeepsEveryEdgeOfOneFrame) {
    HandClock clock;
    const std::int64_t frameNs = 86806;
    LineTimeline timeline(1, clock, FitWindow(frameNs));
    EXPECT_EQ(timeline.Window(), 100000);
    const std::int64_t start = 7'000'000'000;
    for (int bit = 0; bit <= 10; ++bit) {
        timeline.RecordAt(start + bit * 8681, bit == 10 || bit % 2 ? 1U : 0U);
    }
    EXPECT_EQ(timeline.Samples().size(), 10u) << "bit 10 is the stop bit again";
    EXPECT_EQ(timeline.Newest(), start + 86810);
    for (const Sample& sample : timeline.Samples()) EXPECT_EQ(sample.pausedSince, -1);
    // Ten microseconds of silence are a pause at this zoom.
    timeline.RecordAt(start + 86810 + 10001, 1);
    EXPECT_EQ(timeline.Samples().back().pausedSince, start + 86810);
    // Zoomed in further, the first edges fall out of the window.
    timeline.SetWindow(20000);
    EXPECT_LT(timeline.Samples().size(), 10u);
    timeline.Clear();
    EXPECT_TRUE(timeline.Empty());
}

TEST(LineTimelineZoom, FitWindowStepsOneTwoFive) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 1}, {2, 2}, {3, 5}, {6, 10}, {86806, 100000}, {1145833, 2000000},
        {5'500'000'000, 10'000'000'000}, {10'000'000'000, 10'000'000'000}};
    for (const auto& [duration, window] : cases) EXPECT_EQ(FitWindow(duration), window) << duration;
}

TEST(DescribeLines, NamesTheRaisedLines) {
    const std::vector<std::string> names{"DTR", "RTS", "CTS"};
    EXPECT_EQ(DescribeLines(names, 0), "все линии опущены");
    EXPECT_EQ(DescribeLines(names, 0b101), "подняты: DTR, CTS; остальные опущены");
}

}  // namespace
}  // namespace stand
