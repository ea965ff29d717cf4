#include "stand/parport_lpt.h"

#include <fcntl.h>
#include <sys/ioctl.h>
// after sys/ioctl.h, which defines the ioctl number macros
#include <linux/ppdev.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "stand/port_errors.h"

namespace stand {
namespace {

// The driver keeps bits 0..3 of the control register; bit 5 is the direction.
constexpr int kControlLines = 0x0F;
constexpr int kDirection = 0x20;

}  // namespace

ParportLpt::ParportLpt(DeviceCalls& calls, std::string device)
    : calls_(calls), device_(std::move(device)) {}

ParportLpt::~ParportLpt() {
    if (fd_ >= 0) calls_.Close(fd_);
}

int ParportLpt::Open() {
    fileType_ = calls_.FileType(device_);
    // A file, a folder or a FIFO is never opened (a FIFO's open may wait for a writer).
    if (fileType_ >= 0 && fileType_ != S_IFCHR) return ENOTTY;
    // Without O_NONBLOCK the open of a device that waits for a line (a terminal without
    // carrier) would hold the window; the register ioctls never wait.
    const int fd = calls_.Open(device_, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -fd;
    const int claimed = calls_.Ioctl(fd, PPCLAIM, nullptr);
    if (claimed < 0) {
        calls_.Close(fd);
        return -claimed;
    }
    fd_ = fd;
    return 0;
}

int ParportLpt::Inp32(int port) {
    switch (port) {
        case kLptData:
            return ReadRegister(PPRDATA);
        case kLptStatus:
            return ReadRegister(PPRSTATUS);
        case kLptControl:
            // Bit 5 comes from the remembered direction, not the device: after a write of 0x2B a
            // register reading 0x0B gives 0x2B.
            return (ReadRegister(PPRCONTROL) & kControlLines) | (reverse_ ? kDirection : 0);
    }
    throw ForeignPort(port);
}

void ParportLpt::Out32(int port, int value) {
    switch (port) {
        case kLptData:
            WriteRegister(PPWDATA, value);
            return;
        case kLptStatus:
            return;  // an input register: writes do not reach it
        case kLptControl: {
            WriteRegister(PPWCONTROL, value & kControlLines);
            int reverse = (value & kDirection) ? 1 : 0;
            // A refused direction change leaves reverse_ as it was, so reads keep reporting the
            // direction last accepted.
            if (Checked(calls_.Ioctl(fd_, PPDATADIR, &reverse)) >= 0) reverse_ = reverse != 0;
            return;
        }
    }
    throw ForeignPort(port);
}

int ParportLpt::ReadRegister(unsigned long request) {
    unsigned char byte = 0;
    return Checked(calls_.Ioctl(fd_, request, &byte)) < 0 ? 0 : byte;
}

void ParportLpt::WriteRegister(unsigned long request, int value) {
    unsigned char byte = static_cast<unsigned char>(value);
    Checked(calls_.Ioctl(fd_, request, &byte));
}

int ParportLpt::Checked(int result) {
    if (result < 0 && lost_ == 0 && NoHardware(-result)) lost_ = -result;
    return result;
}

}  // namespace stand
