#pragma once

#include <cstdint>

namespace course {

// The largest file the course's pages and drawings may be: the viewer opens none larger.
inline constexpr std::uint64_t kMaxPageFileBytes = 64ull * 1024 * 1024;

}  // namespace course
