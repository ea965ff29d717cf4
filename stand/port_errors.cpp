#include "stand/port_errors.h"

#include <cstdio>
#include <string>

namespace stand {

std::invalid_argument ForeignPort(int port) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(port));
    return std::invalid_argument(std::string("Порт ") + address + " не принадлежит стенду");
}

}  // namespace stand
