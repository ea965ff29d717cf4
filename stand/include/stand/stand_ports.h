#pragma once

#include <functional>
#include <memory>
#include <string>

#include "stand/device_calls.h"
#include "stand/port_access.h"

namespace stand {

class LptPeripheral;
class ParportLpt;
class SerialCom;
class SimulatedLpt;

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
    bool forced = false;     // the simulated stand was asked for on the command line
    bool chosen = false;     // the device was named on the command line
    bool tried = false;      // an open of the device was attempted
    int error = 0;           // errno of the failed open or kSystemConsole, 0 when none
    int fileType = 0;        // S_IFMT bits of the device tried, negative when it has none
    bool usb = false;        // the device is a USB serial adapter
    std::string adapter;     // the adapter's product name, where the system says
    bool noAdapter = false;  // the computer's port could not serve and no adapter was found
    bool lost = false;       // the device stopped answering while in use (error says how)
};

// One line for the panel, in Russian: which backend drives the port and, when an existing device
// could not be used, why.
std::string DescribeStatus(const PortStatus& status);

// The devices behind the stand's ports for this run; an empty name leaves the choice to the
// stand.
struct StandDevices {
    std::string lpt;
    std::string com;
};

// The six stand registers, each port served by its device once that is open and by the
// simulated stand with its loopback plug until then. COM1 is the computer's serial port or,
// where that cannot serve, the first USB serial adapter present.
class StandPorts final : public PortAccess {
public:
    StandPorts(DeviceCalls& calls, bool simulatedOnly, StandDevices devices = {});
    ~StandPorts() override;

    // Opens each device not yet held (never when the simulated stand is forced); a device once
    // open is kept until it stops answering or is released.
    void OpenDevices();
    // Closes the devices held, so that other programs may take them; the simulated stand serves
    // their ports until the next OpenDevices.
    void ReleaseDevices();

    // Plugs a peripheral into the simulated LPT1, now and whenever the simulated stand serves
    // LPT1 later; nullptr puts the loopback plug back. A device serving LPT1 is not affected.
    void AttachToSimulatedLpt(LptPeripheral* peripheral);

    // COM1's device while one serves it, else nothing: the simulated stand.
    SerialCom* ComDevice() const { return comDevice_; }

    const PortStatus& Lpt() const { return lptStatus_; }
    const PortStatus& Com() const { return comStatus_; }
    // Called when a device stops answering and the simulated stand takes its place.
    void OnStatusChange(std::function<void()> changed) { changed_ = std::move(changed); }

    int Inp32(int port) override;
    void Out32(int port, int value) override;

private:
    void OpenLpt();
    void OpenCom();
    bool TryCom(const std::string& device, bool usb, const std::string& adapter);
    PortAccess& Route(int port);
    // Replaces a device that stopped answering by the simulated stand.
    void DropLostDevices();
    // The simulated LPT1 serves the port, with the peripheral attached.
    void UseSimulatedLpt();

    DeviceCalls& calls_;
    bool simulatedOnly_;
    StandDevices devices_;
    std::unique_ptr<PortAccess> lpt_;
    std::unique_ptr<PortAccess> com_;
    ParportLpt* lptDevice_ = nullptr;       // lpt_ while a device serves it
    SimulatedLpt* simulatedLpt_ = nullptr;  // lpt_ while the simulated stand serves it
    LptPeripheral* lptPeripheral_ = nullptr;
    SerialCom* comDevice_ = nullptr;  // com_ while a device serves it
    PortStatus lptStatus_;
    PortStatus comStatus_;
    std::function<void()> changed_;
};

}  // namespace stand
