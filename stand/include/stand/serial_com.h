#pragma once

#include <string>

#include "stand/device_calls.h"
#include "stand/port_access.h"

namespace stand {

// What Open gives for the machine's console: the stand keeps off it.
inline constexpr int kSystemConsole = -1;

// COM1 through the kernel's serial driver. The modem control register's DTR and RTS and the modem
// status register's CTS, DSR, RI and DCD come from the modem-line ioctls at their bit positions;
// a write to the data register sends the byte, a read gives the byte received last.
class SerialCom final : public PortAccess {
public:
    SerialCom(DeviceCalls& calls, std::string device);
    ~SerialCom() override;
    SerialCom(const SerialCom&) = delete;
    SerialCom& operator=(const SerialCom&) = delete;

    // Opens the line for this program alone in raw mode; 0 on success, kSystemConsole for the
    // machine's console, else the errno of the failed step (ENOTTY for what is no serial port).
    // A device that is refused is left as it was found.
    int Open();
    // The file type bits of the device as Open found them, or the negated errno of their stat.
    int FileType() const { return fileType_; }

    int Inp32(int port) override;
    void Out32(int port, int value) override;

    // The open device, for what goes beyond the six registers (a byte and its echo).
    DeviceCalls& Calls() { return calls_; }
    int Descriptor() const { return fd_; }

    // The errno with which the device went away (an adapter pulled out), 0 while it answers.
    int Lost() const { return lost_; }

private:
    int ModemLines();
    int LastReceived();
    // Notes a failed call; returns its result.
    long Checked(long result);

    DeviceCalls& calls_;
    std::string device_;
    int fd_ = -1;
    int fileType_ = 0;
    int lastReceived_ = 0;
    int lost_ = 0;
};

}  // namespace stand
