#pragma once

#include <cstdint>
#include <optional>

#include "stand/line_timeline.h"
#include "stand/uart_frame.h"
#include "stand/uart_line.h"

namespace stand {

// Register offsets from the port base and the line status bits.
inline constexpr int kUartData = 0;  // RBR on read, THR on write; DLL with DLAB
inline constexpr int kUartInterruptEnable = 1;  // IER; DLM with DLAB
inline constexpr int kUartInterruptId = 2;  // IIR on read, FCR on write
inline constexpr int kUartLineControl = 3;
inline constexpr int kUartLineStatus = 5;
inline constexpr int kUartScratch = 7;

inline constexpr std::uint8_t kLsrDataReady = 0x01;
inline constexpr std::uint8_t kLsrOverrun = 0x02;
inline constexpr std::uint8_t kLsrParityError = 0x04;
inline constexpr std::uint8_t kLsrFramingError = 0x08;
inline constexpr std::uint8_t kLsrBreak = 0x10;
inline constexpr std::uint8_t kLsrThrEmpty = 0x20;
inline constexpr std::uint8_t kLsrTransmitterEmpty = 0x40;
inline constexpr std::uint8_t kLcrBreak = 0x40;
inline constexpr std::uint8_t kLcrDlab = 0x80;

// What is wired to the receiver's input.
struct FarEnd {
    // Nothing: the loopback plug brings TD back to RD.
    // Otherwise a device that answers every byte with the same byte in its own format, starting
    // when the byte's last stop bit has reached it.
    std::optional<LineSettings> settings;
};

// A character the receiver took in and what it found wrong with it.
struct Received {
    std::int64_t time;  // the middle of the first stop bit, when DR rises
    std::uint8_t byte;
    std::uint8_t errors;  // kLsrParityError, kLsrFramingError, kLsrBreak
    bool overrun;
};

// A 16550 with its FIFOs off, as a 16450, at the register level: the divisor latch, LCR, THR and
// RBR, the LSR, IER and the scratch register. Time comes from the clock in nanoseconds; every
// access first brings the UART up to the clock's time.
//
// Timing, from the data sheet's transmitter and receiver diagrams:
// - a byte written to THR clears THRE and TEMT; one bit time later, or when the shift register
//   has sent the last stop bit of the frame before, it moves to the shift register, its start
//   bit begins and THRE is set again;
// - TEMT is set when the last stop bit has left and THR is empty;
// - the receiver takes a start bit from a falling edge that is still low half a bit later,
//   samples each bit in its middle and checks the first stop bit only; at the middle of that stop
//   bit the byte enters RBR and DR rises, with PE, FE and BI for this byte, and OE when DR was
//   still set; a read of RBR clears DR, a read of LSR clears OE, PE, FE and BI;
// - after a framing error the low stop bit is taken for the middle of the next start bit; after a
//   break the receiver waits for the line to return to mark.
class Uart {
public:
    explicit Uart(Clock& clock);

    std::uint8_t Read(int offset);
    void Write(int offset, std::uint8_t value);

    void SetFarEnd(FarEnd farEnd);
    const FarEnd& Far() const { return farEnd_; }

    // The frame settings that LCR and the divisor latch make now.
    LineSettings Settings() const;
    int Divisor() const { return divisor_; }
    std::uint8_t LineControl() const { return lineControl_; }
    // RBR as a read would give it, without clearing DR.
    std::uint8_t PeekReceiveBuffer() const { return buffer_; }
    // LSR as a read would give it, without clearing anything.
    std::uint8_t PeekLineStatus();
    // The last character received, for the panel's announcement; cleared by nothing.
    std::optional<Received> LastReceived() const { return lastReceived_; }
    // Counts the characters taken into RBR since construction.
    std::uint64_t ReceivedCount() const { return receivedCount_; }

    const SerialWire& Td() const { return td_; }
    const SerialWire& Rd() const { return farEnd_.settings ? farWire_ : td_; }
    // Brings the UART up to the clock's time.
    void Advance();
    // When THR, now full, passes its byte on; nothing while it is empty.
    std::optional<std::int64_t> HoldingFreeAt() const;
    // The earliest moment after the last Advance at which a character may enter RBR, so far as
    // the wire is known: a driver waits for it instead of polling.
    std::optional<std::int64_t> NextCharacterAt() const;
    // The time by which everything written has been sent and answered, so far as it is known.
    std::int64_t QuietAt() const;

private:
    void Transmit(std::int64_t now);
    void Receive(std::int64_t now);
    void SendFar(std::uint8_t byte, std::int64_t from);
    bool InterruptPending() const;
    std::uint8_t InterruptId() const;

    // A frame on a wire; edges before `from` are left as they are.
    struct Sent {
        std::uint8_t byte = 0;
        LineSettings settings;
        std::int64_t start = 0;
    };
    static void Draw(SerialWire& wire, const Sent& frame, std::int64_t from);

    Clock& clock_;
    // The time Advance last reached; a second Advance at the same time after no write has
    // nothing to do.
    std::int64_t advancedTo_ = -1;
    std::int64_t forgotAt_ = 0;
    FarEnd farEnd_;
    int divisor_ = 12;
    std::uint8_t lineControl_ = 0x03;
    std::uint8_t interruptEnable_ = 0;
    std::uint8_t scratch_ = 0;

    std::uint8_t holding_ = 0;
    bool holdingFull_ = false;
    std::int64_t moveAt_ = 0;         // when the holding byte enters the shift register
    std::int64_t shiftEmptyAt_ = 0;   // when the last stop bit has left
    std::int64_t farBusyUntil_ = 0;
    Sent shifting_;  // the frame the shift register sends or sent last
    bool thrInterrupt_ = false;
    SerialWire td_;
    SerialWire farWire_;

    std::uint8_t buffer_ = 0;
    std::uint8_t lineStatus_ = 0;  // DR, OE, PE, FE, BI
    std::int64_t receiveFrom_ = 0;  // where the receiver looks for the next start bit
    bool waitForMark_ = false;
    std::optional<std::int64_t> resyncStart_;  // after a framing error
    std::optional<Received> lastReceived_;
    std::uint64_t receivedCount_ = 0;
};

}  // namespace stand
