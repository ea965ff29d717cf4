#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stand/device_calls.h"
#include "stand/uart_frame.h"

namespace stand {

// One byte sent on a real serial line and its echo read back through the loopback plug, with
// the line set by termios. Parity and framing errors come marked in the data (PARMRK with
// INPCK); the driver's error counters, where it keeps them, tell which of the two it was.
class SerialEcho {
public:
    SerialEcho(DeviceCalls& calls, int fd);

    // Sets speed, word length, parity and stop bits. Returns, one Russian sentence each, what
    // the driver refused or changed; empty when it took every setting.
    std::vector<std::string> Apply(const LineSettings& settings);
    // Writes the byte at `nowNs`; the echo is awaited until the time-out. Returns an error text
    // when the write failed, else empty.
    std::string Send(std::uint8_t byte, std::int64_t nowNs);

    struct Echo {
        enum class State { kWaiting, kArrived, kTimedOut, kFailed };
        State state = State::kWaiting;
        std::uint8_t byte = 0;
        std::uint8_t errors = 0;      // LSR bits PE, FE, BI, OE as far as the driver said
        bool unsureWhich = false;     // marked as an error, but the driver keeps no counters
        std::string error;            // for kFailed
    };
    // Reads what has come back by `nowNs`.
    Echo Poll(std::int64_t nowNs);

    // How long the echo is awaited: two frames and half a second for a USB adapter's latency.
    static std::int64_t TimeoutNs(const LineSettings& settings);

private:
    struct Counters {
        int frame = 0, overrun = 0, parity = 0, brk = 0;
    };
    bool ReadCounters(Counters& counters);

    DeviceCalls& calls_;
    int fd_;
    LineSettings settings_;
    std::int64_t deadline_ = 0;
    bool waiting_ = false;
    std::vector<std::uint8_t> pending_;
    Counters before_;
    bool counters_ = false;
};

}  // namespace stand
