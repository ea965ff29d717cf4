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

}  // namespace stand::testing
