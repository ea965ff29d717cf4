#include "stand/serial_com.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "stand/port_errors.h"

namespace stand {
namespace {

constexpr int kDtrBit = 0x01;
constexpr int kRtsBit = 0x02;
constexpr int kCtsBit = 0x10;
constexpr int kDsrBit = 0x20;
constexpr int kRiBit = 0x40;
constexpr int kDcdBit = 0x80;

// Carries one flag from one bit layout to another, in either direction: TIOCM_CTS set in lines
// gives 0x10 for the register.
int Bit(int lines, int line, int bit) { return (lines & line) ? bit : 0; }

}  // namespace

SerialCom::SerialCom(DeviceCalls& calls, std::string device)
    : calls_(calls), device_(std::move(device)) {}

SerialCom::~SerialCom() {
    if (fd_ >= 0) calls_.Close(fd_);
}

int SerialCom::Open() {
    // Raw mode and exclusive use would take the console away from the system.
    if (calls_.IsSystemConsole(device_)) return kSystemConsole;
    fileType_ = calls_.FileType(device_);
    // A file, a folder or a FIFO is never opened: only a device can be a serial port.
    if (fileType_ >= 0 && fileType_ != S_IFCHR) return ENOTTY;
    const int fd = calls_.Open(device_, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -fd;
    // Only a serial port has modem lines; a terminal without them (a pty, the user's own) is
    // refused before its settings or its exclusive use are touched.
    int lines = 0;
    int result = calls_.Ioctl(fd, TIOCMGET, &lines);
    if (result >= 0) result = calls_.Ioctl(fd, TIOCEXCL, nullptr);
    if (result >= 0) {
        result = calls_.MakeRaw(fd);
        if (result < 0) calls_.Ioctl(fd, TIOCNXCL, nullptr);
    }
    if (result < 0) {
        calls_.Close(fd);
        return -result;
    }
    fd_ = fd;
    return 0;
}

int SerialCom::Inp32(int port) {
    switch (port) {
        case kComData:
            return LastReceived();
        case kComModemControl: {
            const int lines = ModemLines();
            return Bit(lines, TIOCM_DTR, kDtrBit) | Bit(lines, TIOCM_RTS, kRtsBit);
        }
        case kComModemStatus: {
            const int lines = ModemLines();
            return Bit(lines, TIOCM_CTS, kCtsBit) | Bit(lines, TIOCM_DSR, kDsrBit) |
                   Bit(lines, TIOCM_RNG, kRiBit) | Bit(lines, TIOCM_CAR, kDcdBit);
        }
    }
    throw ForeignPort(port);
}

void SerialCom::Out32(int port, int value) {
    switch (port) {
        case kComData: {
            const unsigned char byte = static_cast<unsigned char>(value);
            Checked(calls_.Write(fd_, &byte, 1));
            return;
        }
        case kComModemControl: {
            // Only DTR and RTS are touched: the driver's own bits (OUT2 gates the interrupt) stay.
            int on = Bit(value, kDtrBit, TIOCM_DTR) | Bit(value, kRtsBit, TIOCM_RTS);
            // A line not asked for is dropped: value 0x01 raises DTR and clears RTS.
            int off = (TIOCM_DTR | TIOCM_RTS) & ~on;
            if (on != 0) Checked(calls_.Ioctl(fd_, TIOCMBIS, &on));
            if (off != 0) Checked(calls_.Ioctl(fd_, TIOCMBIC, &off));
            return;
        }
        case kComModemStatus:
            return;  // an input register: writes do not reach it
    }
    throw ForeignPort(port);
}

int SerialCom::ModemLines() {
    int lines = 0;
    return Checked(calls_.Ioctl(fd_, TIOCMGET, &lines)) < 0 ? 0 : lines;
}

int SerialCom::LastReceived() {
    unsigned char buffer[64];
    long count;
    // Drains the input and keeps only the newest byte. With 100 bytes waiting, a full read of 64
    // is followed by a short one of 36, which ends the loop; with none waiting, the earlier byte
    // is returned again.
    while ((count = Checked(calls_.Read(fd_, buffer, sizeof buffer))) > 0) {
        lastReceived_ = buffer[count - 1];
        if (count < static_cast<long>(sizeof buffer)) break;
    }
    return lastReceived_;
}

long SerialCom::Checked(long result) {
    // EAGAIN from a line with nothing to read is not a loss and leaves lost_ alone.
    if (result < 0 && lost_ == 0 && NoHardware(static_cast<int>(-result))) {
        lost_ = static_cast<int>(-result);
    }
    return result;
}

}  // namespace stand
