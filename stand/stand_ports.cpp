#include "stand/stand_ports.h"

#include <cerrno>

#include "stand/parport_lpt.h"
#include "stand/port_errors.h"
#include "stand/serial_adapters.h"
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

std::string AdapterWords(const PortStatus& status) {
    return status.adapter.empty() ? "USB-адаптер" : "USB-адаптер " + status.adapter;
}

// The computer's serial port cannot serve: it is missing, the console, or has no UART behind it.
bool CannotServe(int error) {
    // EACCES and EBUSY are not counted: the port exists then, so OpenCom stops at it and its own
    // refusal is what the panel shows.
    return error == ENOENT || error == kSystemConsole || NoHardware(error);
}

// Each attempt starts from a new status, so that an error or a loss from an earlier one does not
// linger. An empty choice means the standard device.
PortStatus FreshStatus(const char* port, const std::string& chosen, const char* standard,
                       bool forced) {
    PortStatus status;
    status.port = port;
    status.device = chosen.empty() ? standard : chosen;
    status.chosen = !chosen.empty();
    status.forced = forced;
    return status;
}

// Puts the simulated stand in place of a device that stopped answering.
template <class Simulated, class Device>
bool DropIfLost(Device*& device, std::unique_ptr<PortAccess>& backend, PortStatus& status) {
    if (!device || device->Lost() == 0) return false;
    status.error = device->Lost();
    status.backend = Backend::kSimulated;
    status.lost = true;
    // The pointer is cleared along with the backend, because the assignment below destroys the
    // object it points at. A null pointer also lets the next OpenDevices try the device again.
    device = nullptr;
    backend = std::make_unique<Simulated>();
    return true;
}

}  // namespace

std::string DescribeStatus(const PortStatus& status) {
    if (status.backend == Backend::kHardware) {
        if (!status.usb) return status.port + ": порт компьютера (" + status.device + ")";
        const std::string line = status.port + ": " + AdapterWords(status) + ", " + status.device;
        if (!IsCdcAcmName(status.device)) return line;
        return line +
               ". Это модем CDC-ACM: Linux всегда сообщает его линии CTS и DSR активными, поэтому "
               "ЛР 4 «Линии DTR и RTS» и ЛР 5 «Режим \"Магнит\"» с ним не выполнить; для них нужен "
               "адаптер USB – RS-232, который система называет ttyUSB";
    }
    const std::string simulated = status.port + ": имитация стенда с заглушкой";
    if (status.forced) {
        return simulated + " (задано ключом " + kSimulatedStandSwitch + ")";
    }
    if (status.lost) {
        const std::string what =
            status.usb ? AdapterWords(status) + " (" + status.device + ")" : status.device;
        return simulated + "; " + what +
               " перестал отвечать (отключён?); подключите его и снова войдите в раздел "
               "«Лабораторный стенд»";
    }
    if (!status.tried) return simulated;
    const std::string noAdapter = status.noAdapter ? ", USB-адаптер не найден" : "";
    if (status.error == ENOENT) {
        return simulated + " (устройства " + status.device + " нет" + noAdapter + ")";
    }
    return simulated + "; " + Refusal(status) + noAdapter;
}

StandPorts::StandPorts(DeviceCalls& calls, bool simulatedOnly, StandDevices devices)
    : calls_(calls),
      simulatedOnly_(simulatedOnly),
      devices_(std::move(devices)),
      com_(std::make_unique<SimulatedCom>()),
      lptStatus_(FreshStatus("LPT1", devices_.lpt, kLptDevice, simulatedOnly)),
      comStatus_(FreshStatus("COM1", devices_.com, kComDevice, simulatedOnly)) {
    UseSimulatedLpt();
}

StandPorts::~StandPorts() = default;

void StandPorts::OpenDevices() {
    if (simulatedOnly_) return;
    OpenLpt();
    OpenCom();
}

void StandPorts::ReleaseDevices() {
    if (lptDevice_) {
        lptDevice_ = nullptr;
        UseSimulatedLpt();
        lptStatus_ = FreshStatus("LPT1", devices_.lpt, kLptDevice, false);
    }
    if (comDevice_) {
        comDevice_ = nullptr;
        com_ = std::make_unique<SimulatedCom>();
        comStatus_ = FreshStatus("COM1", devices_.com, kComDevice, false);
    }
}

void StandPorts::OpenLpt() {
    if (lptDevice_) return;
    lptStatus_ = FreshStatus("LPT1", devices_.lpt, kLptDevice, false);
    auto device = std::make_unique<ParportLpt>(calls_, lptStatus_.device);
    lptStatus_.tried = true;
    lptStatus_.error = device->Open();
    if (lptStatus_.error != 0) return;
    lptDevice_ = device.get();
    simulatedLpt_ = nullptr;
    lpt_ = std::move(device);
    lptStatus_.backend = Backend::kHardware;
}

void StandPorts::OpenCom() {
    if (comDevice_) return;
    comStatus_ = FreshStatus("COM1", devices_.com, kComDevice, false);
    if (TryCom(comStatus_.device, false, {})) return;
    // An adapter is looked for only when the user chose no device and the computer's own port
    // cannot serve.
    if (comStatus_.chosen || !CannotServe(comStatus_.error)) return;

    const PortStatus computerPort = comStatus_;
    const std::vector<SerialAdapter> adapters = UsbSerialAdapters(calls_);
    for (const SerialAdapter& adapter : adapters) {
        // The first adapter that opens is taken and the rest are not touched.
        if (TryCom(adapter.device, true, adapter.name)) return;
    }
    if (adapters.empty()) {
        comStatus_ = computerPort;
        comStatus_.noAdapter = true;
        return;
    }
    // Every adapter refused: the first one's reason is the one to mend.
    TryCom(adapters.front().device, true, adapters.front().name);
}

bool StandPorts::TryCom(const std::string& device, bool usb, const std::string& adapter) {
    auto serial = std::make_unique<SerialCom>(calls_, device);
    comStatus_.device = device;
    comStatus_.adapter = usb ? adapter : AdapterName(calls_, device);
    // A device counts as USB without the search too: a product name in sysfs or a ttyUSB or ttyACM
    // path is enough.
    comStatus_.usb = usb || !comStatus_.adapter.empty() || IsUsbSerialName(device);
    comStatus_.tried = true;
    comStatus_.error = serial->Open();
    if (comStatus_.error != 0) return false;
    comDevice_ = serial.get();
    com_ = std::move(serial);
    comStatus_.backend = Backend::kHardware;
    return true;
}

int StandPorts::Inp32(int port) {
    const int value = Route(port).Inp32(port);
    // The check follows the access, so the access that meets the loss still returns the device's
    // own result and the next one goes to the simulated stand.
    DropLostDevices();
    return value;
}

void StandPorts::Out32(int port, int value) {
    Route(port).Out32(port, value);
    DropLostDevices();
}

PortAccess& StandPorts::Route(int port) {
    if (IsLptPort(port)) return *lpt_;
    if (IsComPort(port)) return *com_;
    throw ForeignPort(port);
}

void StandPorts::AttachToSimulatedLpt(LptPeripheral* peripheral) {
    lptPeripheral_ = peripheral;
    if (simulatedLpt_) simulatedLpt_->Attach(peripheral);
}

void StandPorts::UseSimulatedLpt() {
    auto simulated = std::make_unique<SimulatedLpt>();
    simulated->Attach(lptPeripheral_);
    simulatedLpt_ = simulated.get();
    lpt_ = std::move(simulated);
}

void StandPorts::DropLostDevices() {
    const bool lpt = DropIfLost<SimulatedLpt>(lptDevice_, lpt_, lptStatus_);
    if (lpt) UseSimulatedLpt();
    const bool com = DropIfLost<SimulatedCom>(comDevice_, com_, comStatus_);
    if ((lpt || com) && changed_) changed_();
}

}  // namespace stand
