#include "stand/com_stand.h"

#include <gtest/gtest.h>

#include "stand/test_support/recording_port.h"

namespace stand {
namespace {

using test_support::Read;
using test_support::RecordingPort;
using test_support::Write;
using Calls = std::vector<test_support::PortCall>;

class ComStandTest : public ::testing::Test {
protected:
    // port is declared before stand because stand is built from it.
    RecordingPort port;
    ComStand stand{port};
};

TEST_F(ComStandTest, DtrAndRtsClicksInvertTheirModemControlBit) {
    const struct {
        std::size_t line;
        int mask;
    } cases[] = {{kComDtrLine, 0x01}, {kComRtsLine, 0x02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // 0x0B has both tested bits set, so a click clears one: DTR gives 0x0A and RTS gives 0x09.
        // The other bits have to survive.
        port.registers[kComModemControl] = 0x0B;
        port.calls.clear();
        stand.LineClicked(c.line, true);
        EXPECT_EQ(port.calls,
                  (Calls{Read(kComModemControl, 0x0B), Write(kComModemControl, 0x0B ^ c.mask)}));
        EXPECT_TRUE(stand.Boxes().data);
        // Both cases share one stand, so the marks are cleared before the next.
        stand.DataMasterClicked(false);
    }
}

TEST_F(ComStandTest, TwoClicksOnDtrRestoreTheRegister) {
    // The register goes from 0x02 to 0x03 and back, with RTS untouched. The data mark set by the
    // first click stays.
    port.registers[kComModemControl] = 0x02;
    stand.LineClicked(kComDtrLine, true);
    stand.LineClicked(kComDtrLine, false);
    EXPECT_EQ(port.registers[kComModemControl], 0x02);
    EXPECT_FALSE(stand.Boxes().lines[kComDtrLine]);
    EXPECT_TRUE(stand.Boxes().data);
}

TEST_F(ComStandTest, BoxesWithoutHandlerTouchNoPortAndNotTheMaster) {
    // Indices 3 and 6 are left out; the boxes listed only change their own mark.
    for (std::size_t line : {0u, 1u, 2u, 4u, 5u, 7u, 8u}) {
        SCOPED_TRACE(line);
        stand.LineClicked(line, true);
        EXPECT_TRUE(stand.Boxes().lines[line]);
        stand.LineClicked(line, false);
        EXPECT_FALSE(stand.Boxes().lines[line]);
    }
    EXPECT_TRUE(port.calls.empty());
    EXPECT_FALSE(stand.Boxes().data);
}

TEST_F(ComStandTest, UncheckingDataZeroesModemControlAndClearsAllNineBoxes) {
    port.registers[kComData] = 0x55;
    for (std::size_t line = 0; line < kComLines.size(); ++line) stand.LineClicked(line, true);
    // Clicks on DTR and RTS reach the port, so their calls are dropped before the master is
    // tested.
    port.calls.clear();

    stand.DataMasterClicked(false);

    EXPECT_EQ(port.calls, (Calls{Write(kComModemControl, 0)}));
    // Only modem control is zeroed; the data register keeps its byte.
    EXPECT_EQ(port.registers[kComData], 0x55);
    EXPECT_FALSE(stand.Boxes().data);
    for (bool checked : stand.Boxes().lines) EXPECT_FALSE(checked);
}

TEST_F(ComStandTest, CheckingDataWritesNothing) {
    stand.DataMasterClicked(true);
    EXPECT_TRUE(port.calls.empty());
}

TEST_F(ComStandTest, MagnetOffDropsDtrAndRtsButKeepsTheirMarks) {
    stand.LineClicked(kComDtrLine, true);
    stand.MagnetClicked(true);
    port.calls.clear();
    // Switching the magnet on writes nothing; only switching it off does.
    stand.MagnetClicked(true);
    EXPECT_TRUE(port.calls.empty());

    stand.MagnetClicked(false);
    EXPECT_EQ(port.calls, (Calls{Write(kComModemControl, 0)}));
    EXPECT_TRUE(stand.Boxes().lines[kComDtrLine]);
    EXPECT_FALSE(stand.Boxes().magnet);
}

TEST_F(ComStandTest, EachMagnetTickWritesDtrAloneOrRtsAlone) {
    // Bit 4 of modem status, CTS, decides: set gives 0x01, clear gives 0x02. 0xEF has all the
    // other bits set and still gives 0x02, so none of them may influence the choice.
    const struct {
        int modemStatus;
        int written;
    } cases[] = {{0x00, 0x02}, {0x10, 0x01}, {0xEF, 0x02}, {0xFF, 0x01}, {0x30, 0x01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modemStatus);
        port.registers[kComModemStatus] = c.modemStatus;
        // All five low bits are set beforehand to show that the tick replaces the register: a
        // merge would write more than 0x01 or 0x02.
        port.registers[kComModemControl] = 0x1F;
        port.calls.clear();
        stand.MagnetTick();
        EXPECT_EQ(port.calls, (Calls{Read(kComModemStatus, c.modemStatus),
                                     Write(kComModemControl, c.written)}));
    }
}

TEST_F(ComStandTest, PollReadsLabelsThenEveryPinInTableOrder) {
    port.registers[kComData] = 0x04;
    port.registers[kComModemControl] = 0x02;
    port.registers[kComModemStatus] = 0xA0;  // DCD and DSR

    const ComReading reading = stand.Poll();

    std::vector<int> order;
    for (const auto& call : port.calls) order.push_back(call.port);
    // The first three reads fill the labels. The other eight are one read per pin: two of data,
    // two of modem control and four of modem status.
    EXPECT_EQ(order,
              (std::vector<int>{kComData, kComModemControl, kComModemStatus, kComData, kComData,
                                kComModemControl, kComModemControl, kComModemStatus,
                                kComModemStatus, kComModemStatus, kComModemStatus}));
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_EQ(reading.data, 4);
    EXPECT_EQ(reading.modemControl, 2);
    EXPECT_EQ(reading.modemStatus, 0xA0);
    // RD, TD, DTR, RTS, CTS, DSR, RI, DCD
    EXPECT_EQ(reading.pinsOn,
              (std::array<bool, 8>{true, true, false, true, false, true, false, true}));
}

// RD, TD, DTR, RTS, CTS, DSR, RI, DCD
TEST_F(ComStandTest, TheLinesTheStandWritesAndReadsAreSeenWithoutAReadOfTheirOwn) {
    EXPECT_FALSE(stand.TakeSeen());
    port.registers[kComModemStatus] = 0x90;  // CTS, DCD
    stand.MagnetTick();
    std::optional<ComReading> seen = stand.TakeSeen();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->modemControl, kMagnetDtrOn);
    EXPECT_EQ(seen->pinsOn,
              (std::array<bool, 8>{false, false, true, false, true, false, false, true}));
    EXPECT_FALSE(stand.TakeSeen());

    port.registers[kComModemStatus] = 0x00;
    stand.MagnetTick();
    EXPECT_EQ(stand.TakeSeen()->pinsOn,
              (std::array<bool, 8>{false, false, false, true, false, false, false, false}));
    stand.LineClicked(kComDtrLine, true);  // reads 0x02, writes 0x03
    EXPECT_EQ(stand.TakeSeen()->modemControl, 0x03);
    stand.MagnetClicked(false);
    EXPECT_EQ(stand.TakeSeen()->modemControl, 0);
    EXPECT_EQ(port.calls.size(), 7u);  // the handlers' own calls, nothing more
    stand.StatusClicked(true);
    EXPECT_FALSE(stand.TakeSeen());
}

TEST_F(ComStandTest, ADataRegisterOfZeroLeavesRdAndTdOff) {
    port.registers[kComData] = 0;
    const ComReading reading = stand.Poll();
    EXPECT_FALSE(reading.pinsOn[0]);
    EXPECT_FALSE(reading.pinsOn[1]);
}

}  // namespace
}  // namespace stand
