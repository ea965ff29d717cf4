/*
 * Builds the exception for a port address outside the stand and tells which errno values mean that
 * no working device answers.
 */
#include "stand/port_errors.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace stand {

std::invalid_argument ForeignPort(int port) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(port));
    return std::invalid_argument(std::string("Порт ") + address + " не принадлежит стенду");
}

bool NoHardware(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

}  // namespace stand
