#pragma once

#include <optional>

namespace stand {

// A panel's reading as its own reads and writes leave it, handed to the chart once per change.
template <class Reading>
class SeenLines {
public:
    // The reading to change; it counts as changed.
    Reading& Change() {
        fresh_ = true;
        return reading_;
    }
    // None when nothing changed since the last call.
    std::optional<Reading> Take() {
        if (!fresh_) return std::nullopt;
        fresh_ = false;
        return reading_;
    }

private:
    Reading reading_{};
    bool fresh_ = false;
};

}  // namespace stand
