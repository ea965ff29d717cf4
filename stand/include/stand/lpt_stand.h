#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "stand/port_access.h"
#include "stand/seen_lines.h"

namespace stand {

// A line box: its caption, its bit in the group's register and the pin it drives.
struct LineBox {
    const char* caption;
    int mask;
    int pin;
};

inline constexpr std::array<LineBox, 8> kLptDataLines{{
    {"Линия данных (смещение +0, бит 0 , pin 2 )", 0x01, 2},
    {"Линия данных (смещение +0, бит 1 , pin 3 )", 0x02, 3},
    {"Линия данных (смещение +0, бит 2 , pin 4 )", 0x04, 4},
    {"Линия данных (смещение +0, бит 3 , pin 5 )", 0x08, 5},
    {"Линия данных (смещение +0, бит 4 , pin 6 )", 0x10, 6},
    {"Линия данных (смещение +0, бит 5 , pin 7 )", 0x20, 7},
    {"Линия данных (смещение +0, бит 6 , pin 8 )", 0x40, 8},
    {"Линия данных (смещение +0, бит 7 , pin 9 )", 0x80, 9},
}};

inline constexpr std::array<LineBox, 4> kLptControlLines{{
    {"Линия управления (смещение +2, бит 0 , pin 1 )", 0x01, 1},
    {"Линия управления (смещение +2, бит 1 , pin 14 )", 0x02, 14},
    {"Линия управления (смещение +2, бит 2 , pin 16 )", 0x04, 16},
    {"Линия управления (смещение +2, бит 3 , pin 17 )", 0x08, 17},
}};

// Bit 5 of the control register turns the data lines into inputs.
inline constexpr int kLptDirectionMask = 0x20;

// A pin watched by the poll: it is on when the register's bit reads 1.
struct PinRow {
    int port;
    int mask;
    int pin;
    const char* label;
};

// The pins in the order the poll reads them.
inline constexpr std::array<PinRow, 17> kLptPinRows{{
    {kLptData, 0x01, 2, "db0"},
    {kLptData, 0x02, 3, "db1"},
    {kLptData, 0x04, 4, "db2"},
    {kLptData, 0x08, 5, "db3"},
    {kLptData, 0x10, 6, "db4"},
    {kLptData, 0x20, 7, "db5"},
    {kLptData, 0x40, 8, "db6"},
    {kLptData, 0x80, 9, "db7"},
    {kLptStatus, 0x08, 15, "SR3"},
    {kLptStatus, 0x10, 13, "SR4"},
    {kLptStatus, 0x20, 12, "SR5"},
    {kLptStatus, 0x40, 10, "SR6"},
    {kLptStatus, 0x80, 11, "SR7"},
    {kLptControl, 0x01, 1, "CR0"},
    {kLptControl, 0x02, 14, "CR1"},
    {kLptControl, 0x04, 16, "CR2"},
    {kLptControl, 0x08, 17, "CR3"},
}};

// Check marks of the parallel-port panel.
struct LptBoxes {
    bool data = false;                   // master of the data lines
    std::array<bool, 8> dataLines{};     // in the order of kLptDataLines
    bool control = false;                // master of the control lines
    std::array<bool, 4> controlLines{};  // in the order of kLptControlLines
    bool direction = false;
    bool status = false;  // polling on
};

// What one poll shows: the three registers and each pin of kLptPinRows.
struct LptReading {
    int data = 0;
    int status = 0;
    int control = 0;
    std::array<bool, kLptPinRows.size()> pinsOn{};
};

// The register logic of the parallel-port panel. Every operation takes the clicked box's new
// state and works through Inp32/Out32 alone, reading a register anew for every change or test.
class LptStand {
public:
    explicit LptStand(PortAccess& ports) : ports_(ports) {}

    const LptBoxes& Boxes() const { return boxes_; }

    // Each click of a line box inverts its bit, whichever way the mark went, and checks the
    // group's master.
    void DataLineClicked(std::size_t line, bool checked);
    void ControlLineClicked(std::size_t line, bool checked);
    // Unchecking a master zeroes its register and clears its line boxes; checking it does nothing.
    void DataMasterClicked(bool checked);
    void ControlMasterClicked(bool checked);
    // Checking inverts bit 5 of the control register, unchecking clears it.
    void DirectionClicked(bool checked);
    void StatusClicked(bool checked) { boxes_.status = checked; }

    // Twenty reads: the three registers for the labels, then one per pin of kLptPinRows.
    LptReading Poll();

    // The pins as the stand last read or wrote them: a poll and every write of the data and
    // control registers, with no read of its own.
    // None when the stand has read and written nothing since the last call.
    std::optional<LptReading> TakeSeen() { return seen_.Take(); }

private:
    void InvertBit(int port, int mask);
    void Write(int port, int value);
    void Note(int port, int value);

    PortAccess& ports_;
    LptBoxes boxes_;
    SeenLines<LptReading> seen_;
};

}  // namespace stand
