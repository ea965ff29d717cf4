#pragma once

namespace stand {

// I/O port addresses of the stand's registers.
inline constexpr int kLptData = 0x378;
inline constexpr int kLptStatus = 0x379;
inline constexpr int kLptControl = 0x37A;
inline constexpr int kComData = 0x3F8;
inline constexpr int kComModemControl = 0x3FC;
inline constexpr int kComModemStatus = 0x3FE;

inline constexpr bool IsLptPort(int port) {
    return port == kLptData || port == kLptStatus || port == kLptControl;
}
inline constexpr bool IsComPort(int port) {
    return port == kComData || port == kComModemControl || port == kComModemStatus;
}

// Byte access to the six stand registers. A read returns the register now (0..255); a write has
// reached the register when Out32 returns.
class PortAccess {
public:
    virtual ~PortAccess() = default;
    virtual int Inp32(int port) = 0;
    virtual void Out32(int port, int value) = 0;
};

}  // namespace stand
