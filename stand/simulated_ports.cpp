#include "stand/simulated_ports.h"

#include "stand/centronics.h"
#include "stand/port_errors.h"

namespace stand {
namespace {

constexpr int kControlBits = 0x3F;
constexpr int kModemControlBits = 0x1F;
constexpr int kDtr = 0x01;
constexpr int kRts = 0x02;
constexpr int kCts = 0x10;
constexpr int kDsr = 0x20;

}  // namespace

int SimulatedLpt::Inp32(int port) {
    switch (port) {
        case kLptData:
            return data_;
        case kLptStatus:
            return peripheral_ ? peripheral_->Status(data_, control_) : LoopbackStatus(data_);
        case kLptControl:
            return control_;
    }
    throw ForeignPort(port);
}

void SimulatedLpt::Out32(int port, int value) {
    switch (port) {
        case kLptData:
            data_ = value & 0xFF;
            return;
        case kLptStatus:
            return;  // an input register: writes do not reach it
        case kLptControl:
            control_ = value & kControlBits;
            if (peripheral_) peripheral_->ControlWritten(data_, control_);
            return;
    }
    throw ForeignPort(port);
}

int SimulatedCom::Inp32(int port) {
    switch (port) {
        case kComData:
            return received_;
        case kComModemControl:
            return modemControl_;
        case kComModemStatus:
            // RTS comes back as CTS and DTR as DSR: modem control 0x01 gives 0x20, 0x03 gives
            // 0x30.
            return ((modemControl_ & kRts) ? kCts : 0) | ((modemControl_ & kDtr) ? kDsr : 0);
    }
    throw ForeignPort(port);
}

void SimulatedCom::Out32(int port, int value) {
    switch (port) {
        case kComData:
            // The byte sent is at once the byte received.
            received_ = value & 0xFF;
            return;
        case kComModemControl:
            modemControl_ = value & kModemControlBits;
            return;
        case kComModemStatus:
            return;
    }
    throw ForeignPort(port);
}

}  // namespace stand
