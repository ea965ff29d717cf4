#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace stand {

// The level of one wire over time, in nanoseconds: mark (high, idle) until the first edge, then
// the level of the last edge at or before a moment. Edges are added in time order.
class SerialWire {
public:
    struct Edge {
        std::int64_t time;
        bool level;
    };

    // The wire takes `level` from `time` on; a time before the last edge's is an error.
    void Set(std::int64_t time, bool level);
    bool Level(std::int64_t time) const;
    // The first moment at or after `from` at which the wire has `level`, if any is known.
    std::optional<std::int64_t> Next(std::int64_t from, bool level) const;
    // The edges from the last one before `from` on.
    std::vector<Edge> EdgesFrom(std::int64_t from) const;
    std::size_t Count() const { return edges_.size(); }
    // Drops the edges after `time`: what was drawn ahead of it no longer happens.
    void CutAfter(std::int64_t time);
    // May forget the edges that no moment at or after `time` needs.
    void ForgetBefore(std::int64_t time);

private:
    std::vector<Edge> edges_;
    bool before_ = true;  // the level before the first edge kept
};

}  // namespace stand
