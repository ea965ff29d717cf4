#pragma once

#include <memory>
#include <string>

#include "stand/device_calls.h"
#include "stand/port_access.h"

namespace stand {

inline constexpr const char* kLptDevice = "/dev/parport0";
inline constexpr const char* kComDevice = "/dev/ttyS0";
// The command-line switch that keeps the program off the port devices.
inline constexpr const char* kSimulatedStandSwitch = "--simulated-stand";

enum class Backend { kHardware, kSimulated };

// Which backend drives one port, and why it is the simulated stand.
struct PortStatus {
    std::string port;    // "LPT1", "COM1"
    std::string device;  // the device tried for the port
    Backend backend = Backend::kSimulated;
    bool forced = false;  // the simulated stand was asked for on the command line
    bool tried = false;   // an open of the device was attempted
    int error = 0;        // errno of the failed open or kSystemConsole, 0 when none
};

// One line for the panel, in Russian: which backend drives the port and, when an existing device
// could not be used, why.
std::string DescribeStatus(const PortStatus& status);

// The six stand registers, each port served by its device once that is open and by the
// simulated stand with its loopback plug until then.
class StandPorts final : public PortAccess {
public:
    StandPorts(DeviceCalls& calls, bool simulatedOnly);
    ~StandPorts() override;

    // Opens each device not yet held (never when the simulated stand is forced); a device once
    // open is kept for the rest of the run.
    void OpenDevices();

    const PortStatus& Lpt() const { return lptStatus_; }
    const PortStatus& Com() const { return comStatus_; }

    int Inp32(int port) override;
    void Out32(int port, int value) override;

private:
    PortAccess& Route(int port);

    DeviceCalls& calls_;
    bool simulatedOnly_;
    std::unique_ptr<PortAccess> lpt_;
    std::unique_ptr<PortAccess> com_;
    PortStatus lptStatus_;
    PortStatus comStatus_;
};

}  // namespace stand
