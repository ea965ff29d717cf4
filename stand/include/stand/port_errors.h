#pragma once

#include <stdexcept>
#include <string>

namespace stand {

// A port address that is not one of the stand's registers.
std::invalid_argument ForeignPort(int port);

// Whether a failed call's errno says that no hardware answers behind the device: never there,
// or pulled out while in use.
bool NoHardware(int error);

enum class PortKind { kParallel, kSerial };

// Why `device`, which is there, cannot serve as a port of that kind, in Russian: what it is
// instead, from its file type bits (S_IFMT; a device that does not answer the port's calls is a
// character device).
std::string NotThePort(const std::string& device, PortKind kind, int fileType);

// What a failed open of `device` says, in Russian, for an errno that tells nothing of the port
// behind it (a path too long, a loop of links, a full file table).
std::string OpenFailure(const std::string& device, int error);

}  // namespace stand
