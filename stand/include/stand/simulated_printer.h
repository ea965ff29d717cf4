#pragma once

#include <cstdint>
#include <string>

#include "stand/line_timeline.h"
#include "stand/simulated_ports.h"

namespace stand {

// A printer on the simulated LPT1 that answers the compatibility-mode (Centronics) handshake
// slowly enough to be watched: STROBE# going low latches D0..D7 and raises BUSY; once STROBE#
// is high again the printer takes the byte onto its paper, then pulses ACK# low and drops BUSY
// halfway through the pulse. A strobe while BUSY is high is not taken; one after BUSY dropped
// ends the pulse and latches the next byte.
class SimulatedPrinter final : public LptPeripheral {
public:
    struct Timing {
        std::int64_t takeMs = 400;  // STROBE# high again to the start of ACK#
        std::int64_t ackMs = 400;   // the ACK# pulse; BUSY drops at its middle
    };

    enum class Phase {
        kReady,          // BUSY low, ACK# high
        kLatched,        // the byte latched, BUSY high, STROBE# still low
        kTaking,         // STROBE# high again, the printer taking the byte
        kAcknowledging,  // ACK# low; BUSY low from the pulse's middle on
    };

    explicit SimulatedPrinter(Clock& clock) : SimulatedPrinter(clock, Timing{}) {}
    SimulatedPrinter(Clock& clock, Timing timing) : clock_(clock), timing_(timing) {}

    int Status(int data, int control) override;
    void ControlWritten(int data, int control) override;

    Phase CurrentPhase();
    // The bytes printed, in order.
    const std::string& Paper();
    void TearOffPaper() { paper_.clear(); }
    // Strobes that came while BUSY was high: their bytes were not taken.
    int Missed() const { return missed_; }

private:
    // Moves through the phases that the clock says are over.
    void Advance();
    bool BusyNow() const;

    Clock& clock_;
    Timing timing_;
    Phase phase_ = Phase::kReady;
    std::int64_t phaseStart_ = 0;
    bool strobe_ = false;
    unsigned char latched_ = 0;
    std::string paper_;
    int missed_ = 0;
};

}  // namespace stand
