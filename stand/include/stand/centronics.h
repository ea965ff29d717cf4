#pragma once

namespace stand {

// The lines of the compatibility-mode (Centronics) handshake as LPT1's registers hold them.
// Control bit 0 drives STROBE# (pin 1) inverted: 1 pulls the pin low, the strobe active.
inline constexpr int kStrobeBit = 0x01;
// Control while printing: INIT# high (bit 2, pin 16), SELECT IN active (bit 3, inverted, pin 17),
// the data lines outputs (bit 5 clear), STROBE# high.
inline constexpr int kPrinterControl = 0x0C;
// Status bit 7 reads BUSY (pin 11) inverted: 1 while the printer is ready.
inline constexpr int kNotBusyBit = 0x80;
// Status bit 6 reads ACK# (pin 10): 0 during the printer's acknowledge pulse.
inline constexpr int kAckBit = 0x40;
inline constexpr int kPaperEndBit = 0x20;  // PE, pin 12
inline constexpr int kSelectBit = 0x10;    // SELECT, pin 13: the printer is on line
inline constexpr int kNoErrorBit = 0x08;   // ERROR#, pin 15: high while there is no fault

inline constexpr bool Busy(int status) { return (status & kNotBusyBit) == 0; }
inline constexpr bool Acknowledging(int status) { return (status & kAckBit) == 0; }

// The status register behind the stand's loopback plug: D0..D3 (pins 2..5) come back on
// SR3..SR6 (pins 15, 13, 12, 10) and D4 (pin 6) on BUSY (pin 11); bits 0..2 read 0.
inline constexpr int LoopbackStatus(int data) {
    return ((data & 0x0F) << 3) | ((data & 0x10) ? 0 : kNotBusyBit);
}

// Whether a status read is what the loopback plug gives for the data lines (bits 3..7 alone are
// wired).
inline constexpr bool EchoesData(int status, int data) {
    return (status & 0xF8) == LoopbackStatus(data);
}

}  // namespace stand
