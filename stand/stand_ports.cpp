#include "stand/stand_ports.h"

#include <cerrno>

#include "stand/parport_lpt.h"
#include "stand/port_errors.h"
#include "stand/serial_com.h"
#include "stand/simulated_ports.h"

namespace stand {
namespace {

std::string GroupOf(const PortStatus& status) { return status.port == "LPT1" ? "lp" : "dialout"; }

std::string Refusal(const PortStatus& status) {
    switch (status.error) {
        case kSystemConsole:
            return status.device + " служит консолью системы, стенд его не занимает";
        case EACCES:
        case EPERM:
            return "нет доступа к " + status.device + ": пользователь должен входить в группу " +
                   GroupOf(status) + " (после добавления в группу войдите в систему заново)";
        case EBUSY:
            return status.device + " занят другой программой";
        case EIO:
        case ENXIO:
        case ENODEV:
            return status.device + " есть, но порт за ним не отвечает";
        default:
            return "не удалось открыть " + status.device + " (код ошибки " +
                   std::to_string(status.error) + ")";
    }
}

// Tries the device of one port unless it is already held; on success the device takes over.
template <class Device>
void TryDevice(DeviceCalls& calls, std::unique_ptr<PortAccess>& backend, PortStatus& status) {
    if (status.backend == Backend::kHardware) return;
    auto device = std::make_unique<Device>(calls, status.device);
    status.tried = true;
    status.error = device->Open();
    if (status.error != 0) return;
    backend = std::move(device);
    status.backend = Backend::kHardware;
}

}  // namespace

std::string DescribeStatus(const PortStatus& status) {
    if (status.backend == Backend::kHardware) {
        return status.port + ": порт компьютера (" + status.device + ")";
    }
    const std::string simulated = status.port + ": имитация стенда с заглушкой";
    if (status.forced) {
        return simulated + " (задано ключом " + kSimulatedStandSwitch + ")";
    }
    if (!status.tried) return simulated;
    if (status.error == ENOENT) return simulated + " (устройства " + status.device + " нет)";
    return simulated + "; " + Refusal(status);
}

StandPorts::StandPorts(DeviceCalls& calls, bool simulatedOnly)
    : calls_(calls),
      simulatedOnly_(simulatedOnly),
      lpt_(std::make_unique<SimulatedLpt>()),
      com_(std::make_unique<SimulatedCom>()) {
    lptStatus_.port = "LPT1";
    lptStatus_.device = kLptDevice;
    lptStatus_.forced = simulatedOnly;
    comStatus_.port = "COM1";
    comStatus_.device = kComDevice;
    comStatus_.forced = simulatedOnly;
}

StandPorts::~StandPorts() = default;

void StandPorts::OpenDevices() {
    if (simulatedOnly_) return;
    TryDevice<ParportLpt>(calls_, lpt_, lptStatus_);
    TryDevice<SerialCom>(calls_, com_, comStatus_);
}

int StandPorts::Inp32(int port) { return Route(port).Inp32(port); }

void StandPorts::Out32(int port, int value) { Route(port).Out32(port, value); }

PortAccess& StandPorts::Route(int port) {
    if (IsLptPort(port)) return *lpt_;
    if (IsComPort(port)) return *com_;
    throw ForeignPort(port);
}

}  // namespace stand
