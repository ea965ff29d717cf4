#include "stand/stand_ports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
// after sys/ioctl.h, which defines the ioctl number macros
#include <linux/ppdev.h>

#include <stdexcept>

#include "stand/simulated_ports.h"
#include "stand/stand_entry.h"
#include "stand/test_support/fake_device_calls.h"

namespace stand {
namespace {

using test_support::FakeDeviceCalls;
using ::testing::HasSubstr;

class StandPortsTest : public ::testing::Test {
protected:
    // These ppdev requests transfer a single unsigned char, whereas modem-line requests such as
    // TIOCMGET transfer an int, so the fake is given the list of byte-sized ones.
    StandPortsTest() { calls.byteRequests = {PPRDATA, PPWDATA, PPRSTATUS, PPRCONTROL, PPWCONTROL}; }

    FakeDeviceCalls calls;
};

TEST_F(StandPortsTest, TheSwitchKeepsEveryDeviceClosed) {
    // A value of zero or more is the descriptor that opening the path returns; a negative one is
    // an errno with its sign changed.
    calls.devices = {{"/dev/parport0", 3}, {"/dev/ttyS0", 4}};
    // With true as the second argument the devices are ignored even though both could be opened.
    // Entering twice shows that a later entry does not try them either.
    StandPorts ports(calls, true);
    EnterStand(ports);
    EnterStand(ports);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(ports.Lpt().backend, Backend::kSimulated);
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_THAT(DescribeStatus(ports.Lpt()), HasSubstr("--simulated-stand"));
}

TEST_F(StandPortsTest, MissingDevicesLeaveTheSimulatedStand) {
    // The fake knows no paths here, so both ports count as absent. For COM the message also says
    // that the search for a USB adapter found nothing.
    StandPorts ports(calls, false);
    ports.OpenDevices();
    EXPECT_EQ(ports.Lpt().backend, Backend::kSimulated);
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_EQ(DescribeStatus(ports.Lpt()),
              "LPT1: имитация стенда с заглушкой (устройства /dev/parport0 нет)");
    EXPECT_EQ(
        DescribeStatus(ports.Com()),
        "COM1: имитация стенда с заглушкой (устройства /dev/ttyS0 нет, USB-адаптер не найден)");
    // The loopback plug answers.
    ports.Out32(kComModemControl, 0x02);
    EXPECT_EQ(ports.Inp32(kComModemStatus), 0x10);
}

TEST_F(StandPortsTest, ARefusedDeviceSaysWhyInRussian) {
    const struct {
        int error;
        const char* lpt;
        const char* com;
    } cases[] = {
        {EACCES, "пользователь должен входить в группу lp",
         "пользователь должен входить в группу dialout"},
        {EPERM, "группу lp", "группу dialout"},
        {EBUSY, "/dev/parport0 занят другой программой", "/dev/ttyS0 занят другой программой"},
        {EIO, "порт за ним не отвечает", "порт за ним не отвечает"},
        {EROFS, "/dev/parport0 лежит в файловой системе только для чтения",
         "/dev/ttyS0 лежит в файловой системе только для чтения"},
        {ELOOP, "путь /dev/parport0 ведёт по кругу символических ссылок",
         "путь /dev/ttyS0 ведёт по кругу символических ссылок"},
        {ENOTDIR, "путь /dev/parport0 проходит через файл, который не является папкой",
         "путь /dev/ttyS0 проходит через файл, который не является папкой"},
        {ENOTTY,
         "/dev/parport0 не параллельный порт (это устройство не отвечает на команды "
         "параллельного порта)",
         "/dev/ttyS0 не последовательный порт (у этого устройства нет линий модема: это "
         "терминал или устройство другого рода)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        calls.devices = {{"/dev/parport0", -c.error}, {"/dev/ttyS0", -c.error}};
        StandPorts ports(calls, false);
        ports.OpenDevices();
        EXPECT_EQ(ports.Lpt().backend, Backend::kSimulated);
        EXPECT_THAT(DescribeStatus(ports.Lpt()),
                    ::testing::StartsWith("LPT1: имитация стенда с заглушкой; "));
        EXPECT_THAT(DescribeStatus(ports.Lpt()), HasSubstr(c.lpt));
        EXPECT_THAT(DescribeStatus(ports.Com()), HasSubstr(c.com));
    }
}

TEST_F(StandPortsTest, WhatIsNoDeviceIsNamedForWhatItIs) {
    const struct {
        int fileType;
        const char* what;
    } cases[] = {
        {S_IFREG, "(это обычный файл)"},
        {S_IFDIR, "(это папка)"},
        {S_IFIFO, "(это именованный канал)"},
        {S_IFSOCK, "(это сокет)"},
        {S_IFBLK, "(это блочное устройство, например диск)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.fileTypes = {{"/srv/lpt", c.fileType}, {"/srv/com", c.fileType}};
        StandPorts ports(calls, false, {"/srv/lpt", "/srv/com"});
        ports.OpenDevices();
        EXPECT_EQ(DescribeStatus(ports.Lpt()),
                  std::string("LPT1: имитация стенда с заглушкой; /srv/lpt не параллельный порт ") +
                      c.what);
        EXPECT_EQ(DescribeStatus(ports.Com()),
                  std::string("COM1: имитация стенда с заглушкой; /srv/com не последовательный "
                              "порт ") +
                      c.what);
    }
}

TEST_F(StandPortsTest, APathTooLongIsShownByItsStart) {
    // The shown start ends before the "ж" its 48 bytes would cut in two.
    const std::string device = "/dev/" + std::string(42, 'a') + "ж" + std::string(5000, 'b');
    calls.devices = {{device, -ENAMETOOLONG}};
    StandPorts ports(calls, false, {device, device});
    ports.OpenDevices();
    const std::string start = "путь к устройству «/dev/" + std::string(42, 'a') + "…»";
    EXPECT_EQ(DescribeStatus(ports.Com()), "COM1: имитация стенда с заглушкой; " + start +
                                               " слишком длинный (" +
                                               std::to_string(device.size()) + " байт)");
    EXPECT_THAT(DescribeStatus(ports.Lpt()), HasSubstr(start));
}

TEST_F(StandPortsTest, AConsoleLineLeavesComOnTheSimulatedStand) {
    calls.devices = {{"/dev/ttyS0", 4}};
    // Opening ttyS0 would succeed, so only its being a console keeps the port on the simulated
    // stand.
    calls.consoles.insert("/dev/ttyS0");
    StandPorts ports(calls, false);
    ports.OpenDevices();
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_EQ(DescribeStatus(ports.Com()),
              "COM1: имитация стенда с заглушкой; /dev/ttyS0 служит консолью системы, стенд его "
              "не занимает, USB-адаптер не найден");
    // The console must not even be opened for a moment; attempts on other paths are allowed.
    for (const auto& open : calls.Named("open")) EXPECT_NE(open.path, "/dev/ttyS0");
}

TEST_F(StandPortsTest, OpenDevicesServeTheirPortsAndAreKeptForTheNextEntry) {
    calls.devices = {{"/dev/parport0", 3}, {"/dev/ttyS0", 4}};
    // The parallel status byte is passed on unchanged, while TIOCM_CTS has to be translated into
    // the register's CTS bit, 0x10.
    calls.answers[PPRSTATUS] = 0x5F;
    calls.answers[TIOCMGET] = TIOCM_CTS;
    StandPorts ports(calls, false);
    ports.OpenDevices();
    EXPECT_EQ(ports.Lpt().backend, Backend::kHardware);
    EXPECT_EQ(ports.Com().backend, Backend::kHardware);
    EXPECT_EQ(DescribeStatus(ports.Lpt()), "LPT1: порт компьютера (/dev/parport0)");
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x5F);
    EXPECT_EQ(ports.Inp32(kComModemStatus), 0x10);

    // The count stays at two, one open per device, and nothing is closed: a working device is kept
    // rather than reopened.
    ports.OpenDevices();
    EXPECT_EQ(calls.Named("open").size(), 2u);
    EXPECT_TRUE(calls.Named("close").empty());
}

TEST_F(StandPortsTest, ReleasedDevicesAreClosedAndTakenAgainOnTheNextEntry) {
    calls.devices = {{"/dev/parport0", 3}, {"/dev/ttyS0", 4}};
    calls.answers[PPRSTATUS] = 0x5F;
    StandPorts ports(calls, false);
    ports.OpenDevices();
    ports.ReleaseDevices();
    std::vector<int> closed;
    for (const auto& close : calls.Named("close")) closed.push_back(close.fd);
    EXPECT_THAT(closed, ::testing::UnorderedElementsAre(3, 4));
    EXPECT_EQ(ports.Lpt().backend, Backend::kSimulated);
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    // Meanwhile the loopback plug answers and no device is touched.
    const std::size_t callsBefore = calls.calls.size();
    ports.Out32(kLptData, 0x01);
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x88);
    EXPECT_EQ(calls.calls.size(), callsBefore);
    ports.ReleaseDevices();
    EXPECT_EQ(calls.Named("close").size(), 2u);

    ports.OpenDevices();
    EXPECT_EQ(calls.Named("open").size(), 4u);
    EXPECT_EQ(ports.Lpt().backend, Backend::kHardware);
    EXPECT_EQ(ports.Com().backend, Backend::kHardware);
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x5F);
}

TEST_F(StandPortsTest, ReleasingKeepsTheRegistersOfTheSimulatedStand) {
    StandPorts ports(calls, false);
    ports.OpenDevices();
    ports.Out32(kComModemControl, 0x03);
    ports.ReleaseDevices();
    EXPECT_EQ(ports.Inp32(kComModemControl), 0x03);
}

TEST_F(StandPortsTest, AnAttachedPeripheralServesTheSimulatedLptWheneverNoDeviceDoes) {
    struct Fixed final : LptPeripheral {
        int Status(int, int) override { return 0x5A; }
        void ControlWritten(int, int) override { ++controls; }
        int controls = 0;
    } fixed;
    calls.devices = {{"/dev/parport0", 3}};
    calls.answers[PPRSTATUS] = 0x11;
    StandPorts ports(calls, false);
    ports.AttachToSimulatedLpt(&fixed);
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x5A);
    ports.OpenDevices();
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x11);
    ports.Out32(kLptControl, 0x0C);
    EXPECT_EQ(fixed.controls, 0);
    ports.ReleaseDevices();
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x5A);
    ports.Out32(kLptControl, 0x0D);
    EXPECT_EQ(fixed.controls, 1);
    ports.AttachToSimulatedLpt(nullptr);
    ports.Out32(kLptData, 0x01);
    EXPECT_EQ(ports.Inp32(kLptStatus), 0x88);
}

TEST_F(StandPortsTest, AFailedDeviceIsTriedAgainOnTheNextEntry) {
    calls.devices = {{"/dev/parport0", -EACCES}};
    StandPorts ports(calls, false);
    ports.OpenDevices();
    // The path can be opened now, so the second attempt must both switch the backend and clear the
    // stored error.
    calls.devices["/dev/parport0"] = 5;
    ports.OpenDevices();
    EXPECT_EQ(ports.Lpt().backend, Backend::kHardware);
    EXPECT_EQ(ports.Lpt().error, 0);
}

TEST_F(StandPortsTest, EntryZeroesLptDataAndControlAndComDataAfterTheOpens) {
    calls.devices = {{"/dev/parport0", 3}, {"/dev/ttyS0", 4}};
    StandPorts ports(calls, false);
    EnterStand(ports);
    std::vector<std::string> steps;
    // Reduces the log to the steps whose order matters. Both opens must come before the first
    // write, and any change of the modem lines would add a "modem" step and break the match.
    for (const auto& call : calls.calls) {
        if (call.name == "open") steps.push_back("open " + call.path);
        if (call.request == PPWDATA) steps.push_back("data " + std::to_string(call.value));
        if (call.request == PPWCONTROL) steps.push_back("control " + std::to_string(call.value));
        if (call.name == "write") steps.push_back("send " + std::to_string(call.value));
        if (call.request == TIOCMBIS || call.request == TIOCMBIC) steps.push_back("modem");
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"open /dev/parport0", "open /dev/ttyS0", "data 0",
                                               "control 0", "send 0"}));
}

TEST_F(StandPortsTest, EntryLeavesTheModemControlRegisterOfTheSimulatedStand) {
    StandPorts ports(calls, true);
    // All three registers start nonzero, so the test can tell those that entry clears from the one
    // it leaves alone. The simulated stand is used because its registers can be read back.
    ports.Out32(kComModemControl, 0x03);
    ports.Out32(kLptData, 0xFF);
    ports.Out32(kComData, 0x33);
    EnterStand(ports);
    EXPECT_EQ(ports.Inp32(kComModemControl), 0x03);
    EXPECT_EQ(ports.Inp32(kLptData), 0);
    EXPECT_EQ(ports.Inp32(kComData), 0);
}

TEST_F(StandPortsTest, PortsOutsideTheStandAreRefused) {
    StandPorts ports(calls, true);
    // An address that belongs to neither port throws for reads and writes alike instead of being
    // ignored.
    EXPECT_THROW(ports.Inp32(0x2F8), std::invalid_argument);
    EXPECT_THROW(ports.Out32(0x27A, 0), std::invalid_argument);
}

}  // namespace
}  // namespace stand
