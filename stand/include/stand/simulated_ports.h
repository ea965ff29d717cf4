#pragma once

#include "stand/port_access.h"

namespace stand {

// LPT1 with a loopback plug: D0..D3 (pins 2..5) come back on SR3..SR6 (pins 15, 13, 12, 10) and
// D4 (pin 6) on BUSY (pin 11), which the port reads inverted as SR7. Status bits 0..2 read 0.
// The data and control registers read back what was written (control bits 0..5).
class SimulatedLpt final : public PortAccess {
public:
    int Inp32(int port) override;
    void Out32(int port, int value) override;

private:
    int data_ = 0;
    int control_ = 0;
};

// COM1 with a loopback plug: TD to RD, DTR to DSR, RTS to CTS; DCD and RI idle. A write to the
// data register sends the byte, a read gives the byte received last.
class SimulatedCom final : public PortAccess {
public:
    int Inp32(int port) override;
    void Out32(int port, int value) override;

private:
    int received_ = 0;
    int modemControl_ = 0;
};

}  // namespace stand
