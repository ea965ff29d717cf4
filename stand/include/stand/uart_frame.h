#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stand {

// The 16550's divisor latch counts down from this rate: a 1.8432 MHz crystal over 16.
inline constexpr int kUartBaseRate = 115200;
inline constexpr int kMaxDivisor = 65535;

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };

// What the line control register and the divisor latch say about a frame.
struct LineSettings {
    int divisor = 12;  // 9600 baud
    int dataBits = 8;  // 5..8
    Parity parity = Parity::kNone;
    // LCR bit 2: one and a half stop bits with 5 data bits, two with 6 to 8.
    bool longStop = false;

    bool operator==(const LineSettings&) const = default;
};

double Baud(int divisor);
// The divisor nearest to a rate; throws std::invalid_argument outside 1..65535.
int DivisorFor(double baud);
// LCR bits 0..5 (word length, stop bits, parity); DLAB and break are 0.
std::uint8_t LineControlBits(const LineSettings& settings);
// The frame part of an LCR value and a divisor.
LineSettings SettingsFrom(std::uint8_t lineControl, int divisor);
// "1", "1,5" or "2".
std::string StopBitsText(const LineSettings& settings);
// "8N1", "5E1,5", "7M2".
std::string FrameName(const LineSettings& settings);

// One frame is counted in half bits: 1.5 stop bits make the shortest unit half a bit.
int FrameHalfBits(const LineSettings& settings);
// The time in nanoseconds from a frame's start to its halfBits-th half bit, exact to the
// nanosecond so that back-to-back frames never drift.
std::int64_t HalfBitsNs(const LineSettings& settings, std::int64_t halfBits);
inline std::int64_t FrameNs(const LineSettings& settings) {
    return HalfBitsNs(settings, FrameHalfBits(settings));
}

// The parity bit a transmitter adds to data, or -1 without parity.
int ParityBit(Parity parity, int data, int dataBits);

// One stretch of a frame at one level.
struct FrameBit {
    enum class Kind { kStart, kData, kParity, kStop };
    Kind kind;
    int index;  // data bit number, LSB first; 0 otherwise
    bool level;  // true: mark (1)
    int fromHalf;
    int halves;
};

// A byte's frame, start bit first, data LSB first, parity, stop; bits above the word length are
// not sent.
std::vector<FrameBit> Frame(std::uint8_t byte, const LineSettings& settings);
// The bits as a student writes them: "0 | 1000 0010 | 1 | 1" (start, data LSB first in groups of
// four when there are eight, parity, stop).
std::string FrameText(std::uint8_t byte, const LineSettings& settings);

}  // namespace stand
