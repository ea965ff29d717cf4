#pragma once

#include "stand/stand_ports.h"

namespace stand {

// Entering the stand section: take the port devices, then zero the LPT1 data and control
// registers and the COM1 data register. The COM1 modem control register is left as it is.
void EnterStand(StandPorts& ports);

}  // namespace stand
