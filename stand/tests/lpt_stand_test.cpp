#include "stand/lpt_stand.h"

#include <gtest/gtest.h>

#include "stand/test_support/recording_port.h"

namespace stand {
namespace {

using test_support::Read;
using test_support::RecordingPort;
using test_support::Write;
using Calls = std::vector<test_support::PortCall>;

class LptStandTest : public ::testing::Test {
protected:
    // The stand works on this port, so the port has to be declared, and therefore built, before
    // it.
    RecordingPort port;
    LptStand stand{port};
};

TEST_F(LptStandTest, TheLinesTheStandWritesAreSeenWithoutAReadOfTheirOwn) {
    EXPECT_FALSE(stand.TakeSeen());
    port.registers[kLptData] = 0x80;
    stand.DataLineClicked(0, true);  // writes 0x81
    std::optional<LptReading> seen = stand.TakeSeen();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->data, 0x81);
    EXPECT_TRUE(seen->pinsOn[0]);
    EXPECT_TRUE(seen->pinsOn[7]);
    EXPECT_FALSE(seen->pinsOn[13]);  // CR0
    port.registers[kLptControl] = 0x04;
    stand.ControlLineClicked(0, true);  // writes 0x05
    seen = stand.TakeSeen();
    EXPECT_TRUE(seen->pinsOn[13]);
    EXPECT_TRUE(seen->pinsOn[15]);  // CR2
    EXPECT_TRUE(seen->pinsOn[0]);   // the data lines as written before
    EXPECT_EQ(port.calls.size(), 4u);
    stand.StatusClicked(true);
    EXPECT_FALSE(stand.TakeSeen());
}

TEST_F(LptStandTest, DataLineClickInvertsItsBitAndChecksTheMaster) {
    for (std::size_t line = 0; line < kLptDataLines.size(); ++line) {
        SCOPED_TRACE(line);
        port.registers[kLptData] = 0x5A;
        port.calls.clear();
        stand.DataLineClicked(line, true);
        const int mask = 1 << line;
        EXPECT_EQ(port.calls, (Calls{Read(kLptData, 0x5A), Write(kLptData, 0x5A ^ mask)}));
        EXPECT_TRUE(stand.Boxes().data);
        EXPECT_TRUE(stand.Boxes().dataLines[line]);
        EXPECT_FALSE(stand.Boxes().control);
    }
}

TEST_F(LptStandTest, ControlLineClickInvertsOnlyItsBit) {
    for (std::size_t line = 0; line < kLptControlLines.size(); ++line) {
        SCOPED_TRACE(line);
        port.registers[kLptControl] = 0x20;
        port.calls.clear();
        stand.ControlLineClicked(line, true);
        const int mask = 1 << line;
        EXPECT_EQ(port.calls, (Calls{Read(kLptControl, 0x20), Write(kLptControl, 0x20 | mask)}));
        EXPECT_TRUE(stand.Boxes().control);
        EXPECT_FALSE(stand.Boxes().data);
    }
}

TEST_F(LptStandTest, TwoClicksOnALineBoxRestoreTheRegister) {
    port.registers[kLptData] = 0x81;
    stand.DataLineClicked(2, true);
    stand.DataLineClicked(2, false);
    // Bit 2 goes 0x81 to 0x85 and back; the master stays checked although no line box is checked
    // any more.
    EXPECT_EQ(port.registers[kLptData], 0x81);
    EXPECT_FALSE(stand.Boxes().dataLines[2]);
    EXPECT_TRUE(stand.Boxes().data);
}

TEST_F(LptStandTest, UncheckingDataZeroesOnlyTheDataRegisterAndClearsItsLines) {
    port.registers[kLptControl] = 0x0B;
    stand.DataLineClicked(0, true);
    stand.DataLineClicked(5, true);
    stand.ControlLineClicked(1, true);
    port.calls.clear();

    stand.DataMasterClicked(false);

    // A plain write of zero with no read before it, in contrast to the line boxes.
    EXPECT_EQ(port.calls, (Calls{Write(kLptData, 0)}));
    EXPECT_FALSE(stand.Boxes().data);
    for (bool checked : stand.Boxes().dataLines) EXPECT_FALSE(checked);
    EXPECT_TRUE(stand.Boxes().controlLines[1]);
    EXPECT_EQ(port.registers[kLptControl], 0x09);
}

TEST_F(LptStandTest, CheckingAMasterByHandWritesNothing) {
    stand.DataMasterClicked(true);
    stand.ControlMasterClicked(true);
    EXPECT_TRUE(port.calls.empty());
    EXPECT_TRUE(stand.Boxes().data);
    EXPECT_TRUE(stand.Boxes().control);
}

TEST_F(LptStandTest, UncheckingControlZeroesBitFiveButKeepsTheDirectionMark) {
    stand.ControlLineClicked(3, true);
    stand.DirectionClicked(true);
    ASSERT_EQ(port.registers[kLptControl], 0x28);
    port.calls.clear();

    stand.ControlMasterClicked(false);
    EXPECT_EQ(port.calls, (Calls{Write(kLptControl, 0)}));
    EXPECT_TRUE(stand.Boxes().direction);
    for (bool checked : stand.Boxes().controlLines) EXPECT_FALSE(checked);

    // The box is still marked while bit 5 is already zero. Unchecking must leave the bit at zero;
    // an inversion, as the line boxes do it, would turn it on.
    stand.DirectionClicked(false);
    EXPECT_EQ(port.registers[kLptControl], 0);
    stand.DirectionClicked(true);
    EXPECT_EQ(port.registers[kLptControl], 0x20);
}

TEST_F(LptStandTest, DirectionBoxTouchesBitFiveOnlyAndNoMaster) {
    port.registers[kLptControl] = 0x0F;
    stand.DirectionClicked(true);
    EXPECT_EQ(port.calls, (Calls{Read(kLptControl, 0x0F), Write(kLptControl, 0x2F)}));
    port.calls.clear();
    stand.DirectionClicked(false);
    EXPECT_EQ(port.calls, (Calls{Read(kLptControl, 0x2F), Write(kLptControl, 0x0F)}));
    EXPECT_FALSE(stand.Boxes().control);
    EXPECT_FALSE(stand.Boxes().data);
}

// Line boxes act on the register and not on their mark: with the register zeroed behind a checked
// box, unchecking it inverts 0 to 0x10.
TEST_F(LptStandTest, ABoxStillCheckedAfterTheRegisterWasZeroedSetsItsBit) {
    stand.DataLineClicked(4, true);
    port.registers[kLptData] = 0;  // a second entry into the stand section
    stand.DataLineClicked(4, false);
    EXPECT_FALSE(stand.Boxes().dataLines[4]);
    EXPECT_EQ(port.registers[kLptData], 0x10);
}

TEST_F(LptStandTest, NoHandlerWritesTheStatusRegister) {
    for (std::size_t line = 0; line < 8; ++line) stand.DataLineClicked(line, true);
    for (std::size_t line = 0; line < 4; ++line) stand.ControlLineClicked(line, true);
    stand.DirectionClicked(true);
    stand.DirectionClicked(false);
    stand.DataMasterClicked(false);
    stand.ControlMasterClicked(false);
    stand.StatusClicked(true);
    stand.Poll();
    for (const auto& call : port.Writes()) EXPECT_NE(call.port, kLptStatus) << call;
}

TEST_F(LptStandTest, PollReadsLabelsThenEveryPinInTableOrder) {
    port.registers[kLptData] = 0xFF;
    port.registers[kLptStatus] = 0x48;   // SR3 and SR6
    port.registers[kLptControl] = 0x05;  // CR0 and CR2

    const LptReading reading = stand.Poll();

    std::vector<int> order;
    for (const auto& call : port.calls) {
        EXPECT_EQ(call.kind, test_support::PortCall::kRead);
        order.push_back(call.port);
    }
    const std::vector<int> expected{
        kLptData,    kLptStatus,  kLptControl,                                    // labels
        kLptData,    kLptData,    kLptData,    kLptData,   kLptData,   kLptData,  // db0..db5
        kLptData,    kLptData,                                                    // db6, db7
        kLptStatus,  kLptStatus,  kLptStatus,  kLptStatus, kLptStatus,            // SR3..SR7
        kLptControl, kLptControl, kLptControl, kLptControl};                      // CR0..CR3
    EXPECT_EQ(order, expected);
    EXPECT_EQ(reading.data, 255);
    EXPECT_EQ(reading.status, 0x48);
    EXPECT_EQ(reading.control, 5);
    const std::array<bool, 17> on{true,  true,  true, true,  true, true,  true, true, true,
                                  false, false, true, false, true, false, true, false};
    EXPECT_EQ(reading.pinsOn, on);
}

TEST_F(LptStandTest, PinTableCoversEveryPinButGroundOnce) {
    std::array<int, 26> seen{};
    // Indexing with at makes a pin number above 25 throw instead of writing past the array.
    for (const PinRow& row : kLptPinRows) ++seen.at(static_cast<std::size_t>(row.pin));
    for (int pin = 1; pin <= 25; ++pin) EXPECT_EQ(seen[pin], pin < 18 ? 1 : 0) << pin;
}

}  // namespace
}  // namespace stand
