/*
 * Checks the simulated LPT and COM ports as models of a stand with a loopback plug: a value
 * written with Out32 must come back on the inputs that the plug wires to it. Some tests access the
 * registers directly, others go through LptStand and ComStand to check the whole path from a click
 * to a reading. Each test builds its own ports, and their registers keep state between steps.
 */
#include "stand/simulated_ports.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "stand/com_stand.h"
#include "stand/lpt_stand.h"

namespace stand {
namespace {

TEST(SimulatedLptTest, LoopbackPlugBringsDataLinesBackOnStatusInputs) {
    // In the 0x1F case D0 to D3 give 0x08 + 0x10 + 0x20 + 0x40 = 0x78, while D4 raises BUSY and so
    // clears SR7.
    const struct {
        int data;
        int status;
    } cases[] = {
        {0x00, 0x80},                // BUSY low reads as SR7 = 1
        {0x01, 0x88},                // D0 -> SR3
        {0x02, 0x90},                // D1 -> SR4
        {0x04, 0xA0},                // D2 -> SR5
        {0x08, 0xC0},                // D3 -> SR6
        {0x10, 0x00},                // D4 -> BUSY, inverted
        {0x1F, 0x78}, {0xE0, 0x80},  // D5..D7 are not wired
    };
    // One port serves all the cases, so the status has to follow the latest data byte and keep
    // nothing from earlier ones.
    SimulatedLpt lpt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        lpt.Out32(kLptData, c.data);
        EXPECT_EQ(lpt.Inp32(kLptData), c.data);
        EXPECT_EQ(lpt.Inp32(kLptStatus), c.status);
    }
}

TEST(SimulatedLptTest, ControlReadsBackBitsZeroToFiveAndStatusIgnoresWrites) {
    SimulatedLpt lpt;
    lpt.Out32(kLptControl, 0xFF);
    // The upper two bits are dropped: 0xFF reads back as 0x3F.
    EXPECT_EQ(lpt.Inp32(kLptControl), 0x3F);
    lpt.Out32(kLptStatus, 0x00);
    // Still the value for data lines at 0, as if the write to status had not happened.
    EXPECT_EQ(lpt.Inp32(kLptStatus), 0x80);
}

TEST(SimulatedLptTest, DataLineBoxesShowOnTheirLoopedBackPins) {
    SimulatedLpt lpt;
    LptStand stand(lpt);
    stand.DataLineClicked(0, true);  // D0 -> pin 15, SR3
    const LptReading reading = stand.Poll();
    // pinsOn follows the order of the signals, not pin numbers: the data lines come first, then
    // SR3 at 8 up to SR7 at 12.
    EXPECT_TRUE(reading.pinsOn[0]);   // pin 2
    EXPECT_TRUE(reading.pinsOn[8]);   // pin 15
    EXPECT_TRUE(reading.pinsOn[12]);  // pin 11: BUSY low reads 1
}

TEST(SimulatedComTest, TdComesBackOnRd) {
    SimulatedCom com;
    EXPECT_EQ(com.Inp32(kComData), 0);
    com.Out32(kComData, 0xA5);
    EXPECT_EQ(com.Inp32(kComData), 0xA5);
    com.Out32(kComData, 0);
    EXPECT_EQ(com.Inp32(kComData), 0);
}

TEST(SimulatedComTest, DtrDrivesDsrAndRtsDrivesCts) {
    // The last case sets bits 2 to 4, which read back from modem control but drive neither DSR nor
    // CTS.
    const struct {
        int modemControl;
        int modemStatus;
    } cases[] = {{0x00, 0x00}, {0x01, 0x20}, {0x02, 0x10}, {0x03, 0x30}, {0x1C, 0x00}};
    SimulatedCom com;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modemControl);
        com.Out32(kComModemControl, c.modemControl);
        EXPECT_EQ(com.Inp32(kComModemControl), c.modemControl);
        EXPECT_EQ(com.Inp32(kComModemStatus), c.modemStatus);
    }
}

TEST(SimulatedComTest, MagnetAlternatesDtrAndRtsTickByTick) {
    SimulatedCom com;
    ComStand stand(com);
    stand.MagnetClicked(true);
    // No register value is -1, so the first comparison with the previous tick passes.
    int previous = -1;
    for (int tick = 0; tick < 10; ++tick) {
        stand.MagnetTick();
        const int modemControl = com.Inp32(kComModemControl);
        EXPECT_EQ(modemControl, tick % 2 == 0 ? 0x02 : 0x01) << tick;
        EXPECT_NE(modemControl, previous);
        previous = modemControl;
    }
    stand.MagnetClicked(false);
    // Switching the magnet off must drop both lines, whichever one the last tick left raised.
    EXPECT_EQ(com.Inp32(kComModemControl), 0);
}

TEST(SimulatedPortsTest, ForeignPortsAreRefused) {
    SimulatedLpt lpt;
    SimulatedCom com;
    // Each simulated port gets an address of the other one, once for a read and once for a write.
    EXPECT_THROW(lpt.Inp32(kComData), std::invalid_argument);
    EXPECT_THROW(com.Out32(kLptData, 0), std::invalid_argument);
}

}  // namespace
}  // namespace stand
