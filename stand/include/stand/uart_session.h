#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "stand/line_timeline.h"
#include "stand/uart.h"

namespace stand {

// The UART model run against real time, with the little a driver does: bytes queued to send are
// written to THR the moment THRE rises, and with `readAtOnce` each character is read from RBR the
// moment DR rises, as an interrupt handler would. Between those moments nothing runs, so a
// thousand bytes at 115 200 baud cost a thousand steps, not a poll of every bit.
class UartSession {
public:
    explicit UartSession(Clock& clock);

    // The model at the moment of the last Sync; a register access there is the student's.
    Uart& Model() { return uart_; }
    std::int64_t Now() const { return stepped_.now; }

    // Brings the model up to the clock's time, doing the driver's work on the way.
    void Sync();
    // Queues bytes for THR; the first is written at once when THR is empty.
    void Send(const std::vector<std::uint8_t>& bytes);
    // Bytes queued and not yet written to THR.
    std::size_t Queued() const { return queue_.size(); }
    void SetReadAtOnce(bool readAtOnce) { readAtOnce_ = readAtOnce; }
    // Whether bytes wait or the wires still carry or receive a frame.
    bool Busy() const;

    // What the receiver took in since the last call: the last character and how many came, with
    // how many of them had an error.
    struct Arrivals {
        std::uint64_t count = 0;
        std::uint64_t withErrors = 0;
        std::optional<Received> last;
    };
    Arrivals TakeArrivals();

private:
    class SteppedClock final : public Clock {
    public:
        std::int64_t NowMs() override { return now / 1'000'000; }
        std::int64_t NowNs() override { return now; }
        std::int64_t now = 0;
    };

    void Step();
    void NoteArrivals();

    Clock& clock_;
    SteppedClock stepped_;
    Uart uart_;
    std::deque<std::uint8_t> queue_;
    bool readAtOnce_ = false;
    std::uint64_t seen_ = 0;
    Arrivals arrivals_;
};

}  // namespace stand
