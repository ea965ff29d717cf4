#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
// after sys/ioctl.h, which defines the ioctl number macros
#include <linux/ppdev.h>

#include "stand/parport_lpt.h"
#include "stand/serial_com.h"
#include "stand/test_support/fake_device_calls.h"

namespace stand {
namespace {

using test_support::FakeDeviceCalls;

// The fake returns this from an open, so a call that carries it was made on the opened device.
constexpr int kFd = 7;

class ParportLptTest : public ::testing::Test {
protected:
    ParportLptTest() {
        calls.devices["/dev/parport0"] = kFd;
        // These requests point at a single unsigned char. Left out of the set, they would make the
        // fake read or write a whole int there. PPDATADIR takes an int and so is not listed.
        calls.byteRequests = {PPRDATA, PPWDATA, PPRSTATUS, PPRCONTROL, PPWCONTROL};
    }
    void Open() {
        ASSERT_EQ(lpt.Open(), 0);
        calls.calls.clear();
    }

    // The fake comes before the port because the port's destructor still closes its descriptor
    // through it.
    FakeDeviceCalls calls;
    ParportLpt lpt{calls, "/dev/parport0"};
};

TEST_F(ParportLptTest, OpenClaimsThePort) {
    EXPECT_EQ(lpt.Open(), 0);
    ASSERT_EQ(calls.calls.size(), 2u);
    EXPECT_EQ(calls.calls[0].name, "open");
    EXPECT_EQ(calls.calls[0].path, "/dev/parport0");
    EXPECT_EQ(calls.calls[0].value & O_ACCMODE, O_RDWR);
    EXPECT_EQ(calls.calls[1].request, PPCLAIM);
    EXPECT_EQ(calls.calls[1].fd, kFd);
}

TEST_F(ParportLptTest, OpenNeverWaitsNorTakesATerminal) {
    EXPECT_EQ(lpt.Open(), 0);
    EXPECT_NE(calls.calls.at(0).value & O_NONBLOCK, 0);
    EXPECT_NE(calls.calls.at(0).value & O_NOCTTY, 0);
}

TEST(HardwareBackends, WhatIsNoDeviceIsNeverOpened) {
    for (const int type : {S_IFREG, S_IFDIR, S_IFIFO, S_IFSOCK, S_IFBLK}) {
        SCOPED_TRACE(type);
        FakeDeviceCalls calls;
        calls.devices = {{"/srv/port", kFd}};
        calls.fileTypes = {{"/srv/port", type}};
        ParportLpt lpt(calls, "/srv/port");
        SerialCom com(calls, "/srv/port");
        EXPECT_EQ(lpt.Open(), ENOTTY);
        EXPECT_EQ(com.Open(), ENOTTY);
        EXPECT_EQ(lpt.FileType(), type);
        EXPECT_EQ(com.FileType(), type);
        EXPECT_TRUE(calls.Named("open").empty());
    }
}

TEST_F(ParportLptTest, AClaimThatFailsClosesTheDeviceAndGivesItsError) {
    // The open itself succeeds here, so the descriptor exists and has to be given back. The error
    // comes out as a positive errno.
    calls.failures[PPCLAIM] = EBUSY;
    EXPECT_EQ(lpt.Open(), EBUSY);
    ASSERT_EQ(calls.Named("close").size(), 1u);
    EXPECT_EQ(calls.Named("close")[0].fd, kFd);
}

TEST_F(ParportLptTest, RegistersGoThroughTheRegisterIoctls) {
    Open();
    calls.answers[PPRDATA] = 0xA5;
    calls.answers[PPRSTATUS] = 0x7F;
    EXPECT_EQ(lpt.Inp32(kLptData), 0xA5);
    EXPECT_EQ(lpt.Inp32(kLptStatus), 0x7F);
    lpt.Out32(kLptData, 0x3C);
    const auto ioctls = calls.Named("ioctl");
    ASSERT_EQ(ioctls.size(), 3u);
    EXPECT_EQ(ioctls[0].request, PPRDATA);
    EXPECT_EQ(ioctls[1].request, PPRSTATUS);
    EXPECT_EQ(ioctls[2].request, PPWDATA);
    EXPECT_EQ(ioctls[2].value, 0x3C);
    EXPECT_EQ(ioctls[2].fd, kFd);
}

TEST_F(ParportLptTest, ControlBitFiveGoesThroughTheDirectionIoctl) {
    Open();
    // 0x2B splits in two: 0x0B goes to the control lines, and bit 5 becomes direction 1 in an
    // ioctl of its own.
    lpt.Out32(kLptControl, 0x2B);
    auto ioctls = calls.Named("ioctl");
    ASSERT_EQ(ioctls.size(), 2u);
    EXPECT_EQ(ioctls[0].request, PPWCONTROL);
    EXPECT_EQ(ioctls[0].value, 0x0B);
    EXPECT_EQ(ioctls[1].request, PPDATADIR);
    EXPECT_EQ(ioctls[1].value, 1);

    // The answer lacks bit 5, so a result of 0x2B shows that the direction is remembered from the
    // write.
    calls.answers[PPRCONTROL] = 0x0B;
    EXPECT_EQ(lpt.Inp32(kLptControl), 0x2B);

    calls.calls.clear();
    // With bit 5 clear the direction ioctl is still sent, now with 0, and the bit disappears from
    // later reads.
    lpt.Out32(kLptControl, 0x01);
    ioctls = calls.Named("ioctl");
    ASSERT_EQ(ioctls.size(), 2u);
    EXPECT_EQ(ioctls[1].request, PPDATADIR);
    EXPECT_EQ(ioctls[1].value, 0);
    calls.answers[PPRCONTROL] = 0x01;
    EXPECT_EQ(lpt.Inp32(kLptControl), 0x01);
}

TEST_F(ParportLptTest, StatusWritesReachNoDevice) {
    Open();
    lpt.Out32(kLptStatus, 0xFF);
    EXPECT_TRUE(calls.calls.empty());
}

class SerialComTest : public ::testing::Test {
protected:
    SerialComTest() { calls.devices["/dev/ttyS0"] = kFd; }
    void Open() {
        ASSERT_EQ(com.Open(), 0);
        calls.calls.clear();
    }
    // The DTR/RTS bits the ioctls of the last write set and cleared.
    std::pair<int, int> SetAndCleared() const {
        int set = 0;
        int cleared = 0;
        for (const auto& call : calls.Named("ioctl")) {
            if (call.request == TIOCMBIS) set |= call.value;
            if (call.request == TIOCMBIC) cleared |= call.value;
        }
        return {set, cleared};
    }

    FakeDeviceCalls calls;
    SerialCom com{calls, "/dev/ttyS0"};
};

TEST_F(SerialComTest, OpenTakesTheLineAloneInRawModeWithoutBecomingItsTerminal) {
    EXPECT_EQ(com.Open(), 0);
    const auto& open = calls.calls.at(0);
    EXPECT_EQ(open.path, "/dev/ttyS0");
    EXPECT_EQ(open.value & O_ACCMODE, O_RDWR);
    EXPECT_NE(open.value & O_NOCTTY, 0);
    EXPECT_NE(open.value & O_NONBLOCK, 0);
    // The modem lines are asked first: only a serial port has them.
    EXPECT_EQ(calls.calls.at(1).request, static_cast<unsigned long>(TIOCMGET));
    EXPECT_EQ(calls.calls.at(2).request, static_cast<unsigned long>(TIOCEXCL));
    EXPECT_EQ(calls.calls.at(3).name, "raw");
    EXPECT_TRUE(calls.Named("close").empty());
}

TEST_F(SerialComTest, ADeviceWithoutModemLinesIsClosedUntouched) {
    calls.failures[TIOCMGET] = ENOTTY;
    EXPECT_EQ(com.Open(), ENOTTY);
    EXPECT_TRUE(calls.Named("raw").empty());
    for (const auto& call : calls.Named("ioctl")) EXPECT_EQ(call.request, TIOCMGET);
    EXPECT_EQ(calls.Named("close").size(), 1u);
}

TEST_F(SerialComTest, AFailedRawModeGivesTheExclusiveUseBack) {
    calls.makeRawError = EIO;
    EXPECT_EQ(com.Open(), EIO);
    const auto ioctls = calls.Named("ioctl");
    ASSERT_FALSE(ioctls.empty());
    EXPECT_EQ(ioctls.back().request, static_cast<unsigned long>(TIOCNXCL));
    EXPECT_EQ(calls.calls.back().name, "close");
}

TEST_F(SerialComTest, AFailedSetupClosesTheLine) {
    // Each case breaks one step of the setup. A request of 0 means that no ioctl fails and MakeRaw
    // gives the error instead.
    const struct {
        unsigned long failing;
        int rawError;
    } cases[] = {{TIOCEXCL, 0}, {TIOCMGET, 0}, {0, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        // A new fake for each case keeps the failure of one from reaching the next.
        FakeDeviceCalls failing;
        failing.devices["/dev/ttyS0"] = kFd;
        if (c.failing != 0) failing.failures[c.failing] = EIO;
        failing.makeRawError = c.rawError;
        SerialCom line(failing, "/dev/ttyS0");
        EXPECT_EQ(line.Open(), EIO);
        // line still exists at this point, so the single close is the one made by Open, not by the
        // destructor.
        EXPECT_EQ(failing.Named("close").size(), 1u);
    }
}

TEST_F(SerialComTest, TheSystemConsoleIsNeverOpened) {
    // The path has a descriptor in the fixture, so it is the console check and not a missing
    // device that prevents the open.
    calls.consoles.insert("/dev/ttyS0");
    EXPECT_EQ(com.Open(), kSystemConsole);
    EXPECT_TRUE(calls.Named("open").empty());
}

TEST_F(SerialComTest, ModemControlWritesSetAndClearOnlyDtrAndRts) {
    Open();
    // Each value has to set the lines it names and clear the others. 0xFC has every bit but the
    // two lowest set, so both lines are cleared and nothing else reaches the device.
    const struct {
        int value;
        int set;
        int cleared;
    } cases[] = {{0x00, 0, TIOCM_DTR | TIOCM_RTS},
                 {0x01, TIOCM_DTR, TIOCM_RTS},
                 {0x02, TIOCM_RTS, TIOCM_DTR},
                 {0x03, TIOCM_DTR | TIOCM_RTS, 0},
                 {0xFC, 0, TIOCM_DTR | TIOCM_RTS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        calls.calls.clear();
        com.Out32(kComModemControl, c.value);
        EXPECT_EQ(SetAndCleared(), std::make_pair(c.set, c.cleared));
        for (const auto& call : calls.Named("ioctl")) {
            // TIOCMSET would replace all modem lines at once, including those the driver manages.
            EXPECT_NE(call.request, static_cast<unsigned long>(TIOCMSET));
        }
    }
}

TEST_F(SerialComTest, ModemLinesAppearAtTheirRegisterBits) {
    Open();
    // The first cases raise at most one line each. The last adds TIOCM_LE, TIOCM_ST and TIOCM_SR,
    // which have no bit in either register, so the results stay 0x03 and 0xF0.
    const struct {
        int lines;
        int modemControl;
        int modemStatus;
    } cases[] = {
        {0, 0, 0},
        {TIOCM_DTR, 0x01, 0},
        {TIOCM_RTS, 0x02, 0},
        {TIOCM_CTS, 0, 0x10},
        {TIOCM_DSR, 0, 0x20},
        {TIOCM_RNG, 0, 0x40},
        {TIOCM_CAR, 0, 0x80},
        {TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CAR | TIOCM_LE |
             TIOCM_ST | TIOCM_SR,
         0x03, 0xF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        calls.answers[TIOCMGET] = c.lines;
        EXPECT_EQ(com.Inp32(kComModemControl), c.modemControl);
        EXPECT_EQ(com.Inp32(kComModemStatus), c.modemStatus);
    }
}

TEST_F(SerialComTest, DataWriteSendsTheByteAndReadGivesTheLastReceived) {
    Open();
    com.Out32(kComData, 0x41);
    const auto writes = calls.Named("write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, 0x41);

    EXPECT_EQ(com.Inp32(kComData), 0);  // nothing received yet
    calls.incoming = {0x10, 0x20, 0x30};
    EXPECT_EQ(com.Inp32(kComData), 0x30);
    EXPECT_EQ(com.Inp32(kComData), 0x30);  // the receiver keeps its last byte
    // 100 bytes do not fit the 64-byte buffer, so one register read has to go on to a second
    // device read to reach the last byte, 99.
    for (int i = 0; i < 100; ++i) calls.incoming.push_back(static_cast<unsigned char>(i));
    EXPECT_EQ(com.Inp32(kComData), 99);
}

TEST_F(SerialComTest, StatusWritesReachNoDevice) {
    Open();
    com.Out32(kComModemStatus, 0xFF);
    EXPECT_TRUE(calls.calls.empty());
}

}  // namespace
}  // namespace stand
