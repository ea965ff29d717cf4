#pragma once

#include <string>
#include <vector>

#include "stand/device_calls.h"

namespace stand {

// A USB serial adapter: its device and, where the system knows them, its product and maker.
struct SerialAdapter {
    std::string device;  // "/dev/ttyUSB0"
    std::string name;    // "FTDI FT232R USB UART", or empty
};

// The USB serial adapters present, in a stable order: the links of /dev/serial/by-id sorted by
// name, or where that folder is missing, ttyUSB0, ttyUSB1, ... then ttyACM0, ttyACM1, ...
std::vector<SerialAdapter> UsbSerialAdapters(DeviceCalls& calls);

// Whether a device's name is one the kernel gives USB serial adapters (ttyUSB*, ttyACM*).
bool IsUsbSerialName(const std::string& device);

// Whether a device is a CDC-ACM modem (ttyACM*), whose CTS and DSR the kernel always reports
// active.
bool IsCdcAcmName(const std::string& device);

// The product string of the USB device behind a terminal, with its maker in front unless the
// product already names it; empty when the system does not say.
std::string AdapterName(DeviceCalls& calls, const std::string& device);

}  // namespace stand
