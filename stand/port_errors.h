#pragma once

#include <stdexcept>

namespace stand {

// A port address that is not one of the stand's registers.
std::invalid_argument ForeignPort(int port);

}  // namespace stand
