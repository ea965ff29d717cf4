#include "stand/line_timeline.h"

#include <chrono>
#include <stdexcept>

namespace stand {
namespace {

class Steady final : public Clock {
public:
    std::int64_t NowMs() override { return NowNs() / 1'000'000; }
    std::int64_t NowNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

Clock& SteadyClock() {
    static Steady clock;
    return clock;
}

LineTimeline::LineTimeline(std::size_t lineCount, Clock& clock, std::int64_t window)
    : lineCount_(lineCount), clock_(clock), window_(window) {
    if (lineCount == 0 || lineCount > 32) throw std::invalid_argument("1..32 lines");
    if (window <= 0) throw std::invalid_argument("a window of time longer than 0");
}

bool LineTimeline::Record(std::uint32_t states) { return RecordAt(clock_.NowMs(), states); }

void LineTimeline::SetWindow(std::int64_t window) {
    if (window <= 0) throw std::invalid_argument("a window of time longer than 0");
    window_ = window;
    if (!Empty()) Prune();
}

void LineTimeline::Clear() {
    first_ = 0;
    count_ = 0;
    newest_ = 0;
}

bool LineTimeline::RecordAt(std::int64_t now, std::uint32_t states) {
    if (lineCount_ < 32) states &= (std::uint32_t{1} << lineCount_) - 1;
    const bool changed = Empty() || states != Current();
    if (Empty()) {
        Push({now, states, -1});
    } else if (now - newest_ > window_ / 10) {
        Push({now, states, newest_});
    } else if (changed) {
        Push({now, states, -1});
    }
    newest_ = now;
    Prune();
    return changed;
}

std::uint32_t LineTimeline::Current() const { return Empty() ? 0 : At(count_ - 1).states; }

std::vector<LineTimeline::Sample> LineTimeline::Samples() const {
    std::vector<Sample> samples;
    samples.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) samples.push_back(At(i));
    return samples;
}

void LineTimeline::Push(const Sample& sample) {
    if (count_ == kCapacity) {
        // A full ring gives up its oldest sample, so rapid changes can leave less than the whole
        // window.
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    ring_[(first_ + count_) % kCapacity] = sample;
    ++count_;
}

void LineTimeline::Prune() {
    // The sample in force at the left edge stays; those before it go.
    const std::int64_t left = newest_ - window_;
    while (count_ > 1 && At(1).time <= left) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
}

std::int64_t FitWindow(std::int64_t duration) {
    for (std::int64_t decade = 1;; decade *= 10) {
        for (const std::int64_t step : {1, 2, 5}) {
            if (step * decade >= duration) return step * decade;
        }
    }
}

std::string DescribeLines(const std::vector<std::string>& names, std::uint32_t states) {
    std::string raised;
    for (std::size_t i = 0; i < names.size() && i < 32; ++i) {
        if ((states >> i) & 1U) raised += (raised.empty() ? "" : ", ") + names[i];
    }
    if (raised.empty()) return "все линии опущены";
    return "подняты: " + raised + "; остальные опущены";
}

}  // namespace stand
