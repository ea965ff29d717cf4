#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "stand/port_access.h"
#include "stand/seen_lines.h"

namespace stand {

// A line box of the serial-port panel; a mask of 0 marks a box whose click changes no register.
struct ComLineBox {
    const char* caption;
    int mask;
};

inline constexpr std::array<ComLineBox, 9> kComLines{{
    {"DCD Регистр состояния модема       (смещение +6, бит 7 ,      pin 1 ) <--", 0},
    {"RD   Регистр данных приемника       (смещение +0, биты 0..7 , pin 2 ) <-- pin 3", 0},
    {"TD   Регистр данных передатчика    (смещение +0, биты 0..7 , pin 3 ) --> pin 2", 0},
    {"DTR Регистр управления модемом   (смещение +4, бит 0 ,       pin 4 ) --> pin 6", 0x01},
    {"GND                                               (                                      "
     "pin 5 ) ---- pin 5",
     0},
    {"DSR Регистр состояния модема        (смещение +6, бит 5 ,      pin 6 ) <-- pin 4", 0},
    {"RTS Регистр управления модемом    (смещение +4, бит 1 ,      pin 7 ) --> pin 8", 0x02},
    {"CTS Регистр состояния модема        (смещение +6, бит 4 ,      pin 8 ) <-- pin 7", 0},
    {"RI    Индикатор звонка                     (смещение +6, бит 6 ,      pin 9 ) <--", 0},
}};
inline constexpr std::size_t kComDtrLine = 3;
inline constexpr std::size_t kComRtsLine = 6;

// A pin watched by the poll; a mask of 0 tests the whole byte for non-zero.
struct ComPinRow {
    int port;
    int mask;
    int pin;
    const char* signal;
};

// The pins in the order the poll reads them.
inline constexpr std::array<ComPinRow, 8> kComPinRows{{
    {kComData, 0, 2, "RD"},
    {kComData, 0, 3, "TD"},
    {kComModemControl, 0x01, 4, "DTR"},
    {kComModemControl, 0x02, 7, "RTS"},
    {kComModemStatus, 0x10, 8, "CTS"},
    {kComModemStatus, 0x20, 6, "DSR"},
    {kComModemStatus, 0x40, 9, "RI"},
    {kComModemStatus, 0x80, 1, "DCD"},
}};

// The magnet reads CTS and answers with DTR alone or RTS alone.
inline constexpr int kComCtsMask = 0x10;
inline constexpr int kMagnetDtrOn = 0x01;
inline constexpr int kMagnetRtsOn = 0x02;

// Check marks of the serial-port panel.
struct ComBoxes {
    bool data = false;            // master of the line boxes
    std::array<bool, 9> lines{};  // in the order of kComLines
    bool status = false;          // polling on
    bool magnet = false;          // magnet mode on
};

// What one poll shows: the three registers and each pin of kComPinRows.
struct ComReading {
    int data = 0;
    int modemControl = 0;
    int modemStatus = 0;
    std::array<bool, kComPinRows.size()> pinsOn{};
};

// The register logic of the serial-port panel, through Inp32/Out32 alone.
class ComStand {
public:
    explicit ComStand(PortAccess& ports) : ports_(ports) {}

    const ComBoxes& Boxes() const { return boxes_; }

    // The DTR and RTS boxes invert their bit of the modem control register on every click and
    // check the master; the other boxes only take their mark.
    void LineClicked(std::size_t line, bool checked);
    // Unchecking the master zeroes the modem control register and clears every line box.
    void DataMasterClicked(bool checked);
    void StatusClicked(bool checked) { boxes_.status = checked; }
    // Switching the magnet off drops DTR and RTS; the line boxes keep their marks.
    void MagnetClicked(bool checked);
    // One magnet step: DTR alone while CTS is on, RTS alone otherwise.
    void MagnetTick();

    // Eleven reads: the three registers for the labels, then one per pin of kComPinRows.
    ComReading Poll();

    // The pins as the stand last read or wrote them: a poll, the magnet's read of the modem
    // status and every write of the modem control register, with no read of its own.
    // None when the stand has read and written nothing since the last call.
    std::optional<ComReading> TakeSeen() { return seen_.Take(); }

private:
    void Write(int port, int value);
    int Read(int port);
    void Note(int port, int value);

    PortAccess& ports_;
    ComBoxes boxes_;
    SeenLines<ComReading> seen_;
};

}  // namespace stand
