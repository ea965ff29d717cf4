#pragma once

#include <cstdint>

#include "stand/line_timeline.h"

namespace stand::testing {

// A clock that moves only when the test sets it.
class HandClock final : public Clock {
public:
    explicit HandClock(std::int64_t start = 0) : now(start) {}
    std::int64_t NowMs() override { return now; }
    std::int64_t now;
};

// The same in nanoseconds, for what is shorter than a millisecond: a UART's bits.
class NanoHandClock final : public Clock {
public:
    explicit NanoHandClock(std::int64_t start = 0) : now(start) {}
    std::int64_t NowMs() override { return now / 1'000'000; }
    std::int64_t NowNs() override { return now; }
    std::int64_t now;
};

}  // namespace stand::testing
