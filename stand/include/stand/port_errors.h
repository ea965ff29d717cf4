#pragma once

#include <stdexcept>

namespace stand {

// A port address that is not one of the stand's registers.
std::invalid_argument ForeignPort(int port);

// Whether a failed call's errno says that no hardware answers behind the device: never there,
// or pulled out while in use.
bool NoHardware(int error);

}  // namespace stand
