#pragma once

#include "stand/port_access.h"

namespace stand {

// What is plugged into the simulated LPT1 in the place of the loopback plug.
class LptPeripheral {
public:
    virtual ~LptPeripheral() = default;
    // The status register now, the output lines being `data` and `control`.
    virtual int Status(int data, int control) = 0;
    // The control register was written.
    virtual void ControlWritten(int data, int control) = 0;
};

// LPT1 with a loopback plug (LoopbackStatus), or with a peripheral attached in its place. The
// data and control registers read back what was written (control bits 0..5).
class SimulatedLpt final : public PortAccess {
public:
    int Inp32(int port) override;
    void Out32(int port, int value) override;

    // Plugs a peripheral in; nullptr puts the loopback plug back.
    void Attach(LptPeripheral* peripheral) { peripheral_ = peripheral; }

private:
    int data_ = 0;
    int control_ = 0;
    LptPeripheral* peripheral_ = nullptr;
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
