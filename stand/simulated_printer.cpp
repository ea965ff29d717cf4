#include "stand/simulated_printer.h"

#include "stand/centronics.h"

namespace stand {

int SimulatedPrinter::Status(int, int) {
    Advance();
    const bool ackLow = phase_ == Phase::kAcknowledging;
    return kSelectBit | kNoErrorBit | (ackLow ? 0 : kAckBit) | (BusyNow() ? 0 : kNotBusyBit);
}

void SimulatedPrinter::ControlWritten(int data, int control) {
    Advance();
    const bool strobe = (control & kStrobeBit) != 0;
    const std::int64_t now = clock_.NowMs();
    if (strobe && !strobe_) {
        if (!BusyNow()) {
            latched_ = static_cast<unsigned char>(data);
            phase_ = Phase::kLatched;
            phaseStart_ = now;
        } else {
            ++missed_;
        }
    } else if (!strobe && strobe_ && phase_ == Phase::kLatched) {
        phase_ = Phase::kTaking;
        phaseStart_ = now;
    }
    strobe_ = strobe;
}

SimulatedPrinter::Phase SimulatedPrinter::CurrentPhase() {
    Advance();
    return phase_;
}

const std::string& SimulatedPrinter::Paper() {
    Advance();
    return paper_;
}

void SimulatedPrinter::Advance() {
    const std::int64_t now = clock_.NowMs();
    if (phase_ == Phase::kTaking && now - phaseStart_ >= timing_.takeMs) {
        paper_.push_back(static_cast<char>(latched_));
        phase_ = Phase::kAcknowledging;
        phaseStart_ += timing_.takeMs;
    }
    if (phase_ == Phase::kAcknowledging && now - phaseStart_ >= timing_.ackMs) {
        phase_ = Phase::kReady;
        phaseStart_ += timing_.ackMs;
    }
}

bool SimulatedPrinter::BusyNow() const {
    if (phase_ == Phase::kReady) return false;
    if (phase_ != Phase::kAcknowledging) return true;
    return clock_.NowMs() - phaseStart_ < timing_.ackMs / 2;
}

}  // namespace stand
