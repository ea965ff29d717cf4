#pragma once

#include <cstdint>

#include "stand/line_timeline.h"

namespace stand::test_support {

// A clock that moves only when the test sets it. `now` counts in milliseconds, or in nanoseconds
// for what is shorter than a millisecond (a UART's bits).
class HandClock final : public Clock {
public:
    enum class Unit : std::int64_t { kMilliseconds = 1'000'000, kNanoseconds = 1 };

    explicit HandClock(std::int64_t start = 0, Unit unit = Unit::kMilliseconds)
        : now(start), unitNs_(static_cast<std::int64_t>(unit)) {}
    std::int64_t NowMs() override { return NowNs() / 1'000'000; }
    std::int64_t NowNs() override { return now * unitNs_; }
    std::int64_t now;

private:
    std::int64_t unitNs_;
};

}  // namespace stand::test_support
