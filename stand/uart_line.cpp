#include "stand/uart_line.h"

#include <algorithm>
#include <stdexcept>

namespace stand {
namespace {

const auto kEarlier = [](const SerialWire::Edge& edge, std::int64_t time) {
    return edge.time <= time;
};

}  // namespace

void SerialWire::Set(std::int64_t time, bool level) {
    if (!edges_.empty() && time < edges_.back().time) {
        throw std::logic_error("a wire's edges come in time order");
    }
    if (!edges_.empty() && edges_.back().time == time) {
        edges_.back().level = level;
    } else if ((edges_.empty() ? before_ : edges_.back().level) != level) {
        edges_.push_back({time, level});
    }
}

bool SerialWire::Level(std::int64_t time) const {
    const auto after = std::lower_bound(edges_.begin(), edges_.end(), time, kEarlier);
    return after == edges_.begin() ? before_ : std::prev(after)->level;
}

std::optional<std::int64_t> SerialWire::Next(std::int64_t from, bool level) const {
    if (Level(from) == level) return from;
    const auto after = std::lower_bound(edges_.begin(), edges_.end(), from, kEarlier);
    for (auto edge = after; edge != edges_.end(); ++edge) {
        if (edge->level == level) return edge->time;
    }
    return std::nullopt;
}

std::vector<SerialWire::Edge> SerialWire::EdgesFrom(std::int64_t from) const {
    auto first = std::lower_bound(edges_.begin(), edges_.end(), from, kEarlier);
    if (first != edges_.begin()) --first;
    return {first, edges_.end()};
}

void SerialWire::CutAfter(std::int64_t time) {
    edges_.erase(std::lower_bound(edges_.begin(), edges_.end(), time, kEarlier), edges_.end());
}

void SerialWire::ForgetBefore(std::int64_t time) {
    const auto after = std::lower_bound(edges_.begin(), edges_.end(), time, kEarlier);
    if (after == edges_.begin()) return;
    // Forgotten in batches: moving the kept edges at every call would cost more than keeping a
    // few old ones a little longer.
    const auto forgettable = static_cast<std::size_t>(std::prev(after) - edges_.begin());
    if (2 * forgettable < edges_.size()) return;
    // The edge in force at `time` stays, so that EdgesFrom(time) still starts at it; levels
    // alternate from edge to edge.
    edges_.erase(edges_.begin(), std::prev(after));
    before_ = !edges_.front().level;
}

}  // namespace stand
