#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stand {

// Milliseconds on a clock that only runs forward; tests put a hand-driven one in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() = 0;
    // The same clock in nanoseconds, for what is shorter than a poll.
    virtual std::int64_t NowNs() { return NowMs() * 1'000'000; }
};

Clock& SteadyClock();

// The states of up to 32 lines over a window of time, as a logic analyser keeps them: a ring of
// the moments at which some line changed. Only what the program read or wrote is recorded: a
// panel's readings and writes at the clock's time, in milliseconds, or edges known to the
// nanosecond (a computed frame) at their own times, in whatever unit the window is given.
class LineTimeline {
public:
    static constexpr std::int64_t kWindowMs = 10000;
    // A longer silence between two records than a tenth of the window is a pause of the poll, not
    // a steady line: a second of the ten.
    static constexpr std::int64_t kPauseMs = kWindowMs / 10;

    struct Sample {
        std::int64_t time;
        std::uint32_t states;  // bit i: line i raised
        // Where the poll paused before this sample: the time of the record before it, else -1.
        std::int64_t pausedSince;
    };

    LineTimeline(std::size_t lineCount, Clock& clock, std::int64_t window = kWindowMs);

    std::size_t LineCount() const { return lineCount_; }
    // One poll's reading, at the clock's time now. Returns whether any line changed.
    bool Record(std::uint32_t states);
    // The lines' states from `time` on; times come in order. Returns whether any line changed.
    bool RecordAt(std::int64_t time, std::uint32_t states);

    std::int64_t Window() const { return window_; }
    // A zoom: a shorter window forgets what falls out of it, a longer one shows no more than was
    // kept.
    void SetWindow(std::int64_t window);
    // Forgets every record.
    void Clear();

    bool Empty() const { return count_ == 0; }
    // The time of the last record: the right edge of the chart. It stands still with the poll.
    std::int64_t Newest() const { return newest_; }
    std::uint32_t Current() const;
    // The samples from the oldest on: the first is the state at the window's left edge or later.
    std::vector<Sample> Samples() const;

private:
    static constexpr std::size_t kCapacity = 256;

    void Push(const Sample& sample);
    const Sample& At(std::size_t index) const { return ring_[(first_ + index) % kCapacity]; }
    // Forgets what lies wholly before the window.
    void Prune();

    std::size_t lineCount_;
    Clock& clock_;
    std::int64_t window_;
    std::array<Sample, kCapacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::int64_t newest_ = 0;
};

// The shortest window of 1, 2 or 5 times a power of ten that holds `duration`: the zoom that
// makes one frame or one handshake fill a chart.
std::int64_t FitWindow(std::int64_t duration);

// A short summary for a screen reader: which lines are raised now.
std::string DescribeLines(const std::vector<std::string>& names, std::uint32_t states);

}  // namespace stand
