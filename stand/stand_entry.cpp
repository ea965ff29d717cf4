/*
 * Opens the devices first, so that the zeros reach whichever backends result.
 */
#include "stand/stand_entry.h"

namespace stand {

void EnterStand(StandPorts& ports) {
    ports.OpenDevices();
    ports.Out32(kLptData, 0);
    ports.Out32(kLptControl, 0);
    ports.Out32(kComData, 0);
}

}  // namespace stand
