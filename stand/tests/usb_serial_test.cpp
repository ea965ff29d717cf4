#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
// after sys/ioctl.h, which defines the ioctl number macros
#include <linux/ppdev.h>

#include <string>
#include <vector>

#include "stand/serial_adapters.h"
#include "stand/stand_entry.h"
#include "stand/stand_ports.h"
#include "stand/test_support/fake_device_calls.h"

namespace stand {
namespace {

using test_support::FakeDeviceCalls;
using ::testing::HasSubstr;

// By link name the Arduino sorts before the FTDI adapter, since A precedes F. Tests that expect
// /dev/ttyACM0 to be tried first depend on this.
constexpr const char* kFtdiLink = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
constexpr const char* kAcmLink = "usb-Arduino__www.arduino.cc__0043_8543-if00";

class UsbSerialTest : public ::testing::Test {
protected:
    // An FTDI adapter on ttyUSB0 (usb-serial: the tty's device is the port, two steps below
    // the USB device) and a CDC-ACM modem on ttyACM0 (one step below).
    void PlugInAdapters() {
        calls.folders["/dev/serial/by-id"] = {kFtdiLink, kAcmLink};
        calls.links[std::string("/dev/serial/by-id/") + kFtdiLink] = "/dev/ttyUSB0";
        calls.links[std::string("/dev/serial/by-id/") + kAcmLink] = "/dev/ttyACM0";
        calls.devices["/dev/ttyUSB0"] = 7;
        calls.devices["/dev/ttyACM0"] = 8;
        calls.links["/sys/class/tty/ttyUSB0/device"] = "/sys/devices/usb1/1-2/1-2:1.0/ttyUSB0";
        calls.files["/sys/devices/usb1/1-2/product"] = "FT232R USB UART";
        calls.files["/sys/devices/usb1/1-2/manufacturer"] = "FTDI";
        calls.links["/sys/class/tty/ttyACM0/device"] = "/sys/devices/usb1/1-3/1-3:1.0";
        calls.files["/sys/devices/usb1/1-3/product"] = "Arduino Uno";
        calls.files["/sys/devices/usb1/1-3/manufacturer"] = "Arduino (www.arduino.cc)";
    }

    // Counts attempts, not successes: a path whose open failed is in the log too.
    bool Opened(const std::string& path) const {
        for (const auto& call : calls.Named("open")) {
            if (call.path == path) return true;
        }
        return false;
    }

    FakeDeviceCalls calls;
};

std::vector<std::string> Devices(const std::vector<SerialAdapter>& adapters) {
    std::vector<std::string> devices;
    for (const SerialAdapter& adapter : adapters) devices.push_back(adapter.device);
    return devices;
}

TEST_F(UsbSerialTest, AdaptersComeInAStableOrder) {
    PlugInAdapters();
    // Sorted by link name, whatever order the folder lists them in.
    calls.folders["/dev/serial/by-id"] = {kFtdiLink, kAcmLink};
    EXPECT_EQ(Devices(UsbSerialAdapters(calls)),
              (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0"}));

    // Without the by-id folder: ttyUSB by number, then ttyACM.
    calls.folders.erase("/dev/serial/by-id");
    // Order by text would put ttyUSB10 before ttyUSB2. The names ttyS0, tty1 and ttyUSBx must be
    // left out, the last because no number follows its prefix.
    calls.folders["/dev"] = {"ttyACM0", "ttyUSB10", "ttyS0", "ttyUSB2", "tty1", "ttyUSBx"};
    EXPECT_EQ(Devices(UsbSerialAdapters(calls)),
              (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0"}));

    calls.folders.clear();
    // With no folder to list, the result is an empty list and not an error.
    EXPECT_TRUE(UsbSerialAdapters(calls).empty());
}

TEST_F(UsbSerialTest, TheAdapterIsNamedFromItsUsbStrings) {
    PlugInAdapters();
    // Maker and product are joined with a space.
    EXPECT_EQ(AdapterName(calls, "/dev/ttyUSB0"), "FTDI FT232R USB UART");
    // The maker is not repeated where the product names it.
    calls.files["/sys/devices/usb1/1-3/product"] = "Arduino (www.arduino.cc) Uno";
    EXPECT_EQ(AdapterName(calls, "/dev/ttyACM0"), "Arduino (www.arduino.cc) Uno");
    // Without a manufacturer file the product stands alone.
    calls.files.erase("/sys/devices/usb1/1-3/manufacturer");
    calls.files["/sys/devices/usb1/1-3/product"] = "Uno";
    EXPECT_EQ(AdapterName(calls, "/dev/ttyACM0"), "Uno");
    // Nothing is known about this device, so its name is empty.
    EXPECT_EQ(AdapterName(calls, "/dev/ttyUSB5"), "");
}

// The computer's port cannot serve when it is missing, the console, or has no UART behind it.
TEST_F(UsbSerialTest, AnAdapterStandsInForAComputerPortThatCannotServe) {
    const struct {
        const char* why;
        int open;  // what opening /dev/ttyS0 gives
        bool console;
    } cases[] = {
        {"absent", -ENOENT, false},
        {"console", 4, true},
        {"no UART", -EIO, false},
        {"no device", -ENXIO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        calls = {};
        PlugInAdapters();
        calls.devices["/dev/ttyS0"] = c.open;
        if (c.console) calls.consoles.insert("/dev/ttyS0");
        calls.answers[TIOCMGET] = TIOCM_CTS;
        StandPorts ports(calls, false);
        ports.OpenDevices();
        EXPECT_EQ(ports.Com().backend, Backend::kHardware);
        EXPECT_EQ(ports.Com().device, "/dev/ttyACM0");
        EXPECT_EQ(DescribeStatus(ports.Com()),
                  "COM1: USB-адаптер Arduino (www.arduino.cc) Arduino Uno, /dev/ttyACM0. Это "
                  "модем CDC-ACM: Linux всегда сообщает его линии CTS и DSR активными, поэтому "
                  "ЛР 4 «Линии DTR и RTS» и ЛР 5 «Режим \"Магнит\"» с ним не выполнить; для них "
                  "нужен адаптер USB – RS-232, который система называет ttyUSB");
        EXPECT_EQ(ports.Inp32(kComModemStatus), 0x10);
        EXPECT_EQ(Opened("/dev/ttyS0"), !c.console);
    }
}

TEST_F(UsbSerialTest, AComputerPortThatRefusesForAnotherReasonIsNotReplaced) {
    PlugInAdapters();
    // A refused permission means that the port exists. It keeps its place, the status tells the
    // user which group is needed, and no adapter is opened.
    calls.devices["/dev/ttyS0"] = -EACCES;
    StandPorts ports(calls, false);
    ports.OpenDevices();
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_THAT(DescribeStatus(ports.Com()), HasSubstr("группу dialout"));
    EXPECT_FALSE(Opened("/dev/ttyACM0"));
}

TEST_F(UsbSerialTest, AnAdapterThatRefusesSaysWhyAndTheNextIsTried) {
    PlugInAdapters();
    calls.devices["/dev/ttyACM0"] = -EBUSY;
    StandPorts ports(calls, false);
    ports.OpenDevices();
    EXPECT_EQ(ports.Com().device, "/dev/ttyUSB0");
    // Once the next adapter works, the status no longer mentions the one that was busy.
    EXPECT_EQ(DescribeStatus(ports.Com()), "COM1: USB-адаптер FTDI FT232R USB UART, /dev/ttyUSB0");

    calls.devices["/dev/ttyUSB0"] = -EACCES;
    StandPorts refused(calls, false);
    refused.OpenDevices();
    EXPECT_EQ(refused.Com().backend, Backend::kSimulated);
    // Both adapters refuse now, for different reasons, and the status reports the first refusal,
    // the busy ttyACM0, not the later EACCES.
    EXPECT_EQ(DescribeStatus(refused.Com()),
              "COM1: имитация стенда с заглушкой; /dev/ttyACM0 "
              "занят другой программой");
}

TEST_F(UsbSerialTest, DevicesNamedOnTheCommandLineAreTheOnlyOnesTried) {
    PlugInAdapters();
    calls.devices["/dev/parport1"] = 9;
    // The paths are given as parallel first, then serial. A search would have taken ttyACM0, so
    // getting ttyUSB0 shows that the named device wins.
    StandPorts ports(calls, false, {"/dev/parport1", "/dev/ttyUSB0"});
    ports.OpenDevices();
    EXPECT_EQ(ports.Lpt().backend, Backend::kHardware);
    EXPECT_EQ(DescribeStatus(ports.Lpt()), "LPT1: порт компьютера (/dev/parport1)");
    EXPECT_EQ(DescribeStatus(ports.Com()), "COM1: USB-адаптер FTDI FT232R USB UART, /dev/ttyUSB0");
    EXPECT_FALSE(Opened("/dev/parport0"));
    EXPECT_FALSE(Opened("/dev/ttyS0"));

    // A named device that is missing is not replaced: the port falls back to the simulated stand
    // although two adapters are plugged in.
    StandPorts missing(calls, false, {"/dev/parport3", "/dev/ttyUSB4"});
    missing.OpenDevices();
    EXPECT_EQ(missing.Com().backend, Backend::kSimulated);
    EXPECT_EQ(DescribeStatus(missing.Lpt()),
              "LPT1: имитация стенда с заглушкой (устройства /dev/parport3 нет)");
    EXPECT_EQ(DescribeStatus(missing.Com()),
              "COM1: имитация стенда с заглушкой (устройства /dev/ttyUSB4 нет)");
    EXPECT_FALSE(Opened("/dev/ttyACM0"));
}

TEST_F(UsbSerialTest, APulledOutAdapterGivesWayToTheSimulatedStandOnce) {
    PlugInAdapters();
    calls.devices["/dev/ttyS0"] = -ENOENT;
    StandPorts ports(calls, false);
    int changes = 0;
    // Counts the notifications, so that a loss reported twice would be noticed.
    ports.OnStatusChange([&] { ++changes; });
    EnterStand(ports);
    ASSERT_EQ(ports.Com().backend, Backend::kHardware);

    calls.failures[TIOCMGET] = EIO;
    // The read that discovers the loss returns 0 instead of throwing, and the backend has already
    // been switched when it returns.
    EXPECT_EQ(ports.Inp32(kComModemStatus), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_TRUE(ports.Com().lost);
    EXPECT_EQ(DescribeStatus(ports.Com()),
              "COM1: имитация стенда с заглушкой; USB-адаптер Arduino (www.arduino.cc) Arduino "
              "Uno (/dev/ttyACM0) перестал отвечать (отключён?); подключите его и снова войдите "
              "в раздел «Лабораторный стенд»");
    // From now on the loopback plug answers, and nothing is reported again.
    ports.Out32(kComModemControl, 0x02);
    EXPECT_EQ(ports.Inp32(kComModemStatus), 0x10);
    EXPECT_EQ(changes, 1);

    // Plugged in again: taken at the next entry.
    calls.failures.clear();
    // DSR instead of CTS: the loopback plug last answered 0x10, so reading 0x20 shows that the
    // value comes from the device again.
    calls.answers[TIOCMGET] = TIOCM_DSR;
    EnterStand(ports);
    EXPECT_EQ(ports.Com().backend, Backend::kHardware);
    EXPECT_FALSE(ports.Com().lost);
    EXPECT_EQ(ports.Inp32(kComModemStatus), 0x20);
}

TEST_F(UsbSerialTest, AnAdapterPluggedInLaterIsTakenAtTheNextEntry) {
    StandPorts ports(calls, false);
    // The first entry finds nothing, which must not be remembered as final: the search is repeated
    // at the next entry.
    EnterStand(ports);
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    PlugInAdapters();
    EnterStand(ports);
    EXPECT_EQ(ports.Com().backend, Backend::kHardware);
    EXPECT_EQ(ports.Com().device, "/dev/ttyACM0");
}

TEST_F(UsbSerialTest, AParallelPortThatStopsAnsweringGivesWayToo) {
    calls.devices["/dev/parport0"] = 3;
    // This fixture does not set the byte-sized requests itself, and the parallel port needs them.
    calls.byteRequests = {PPRDATA, PPWDATA, PPRSTATUS, PPRCONTROL, PPWCONTROL};
    StandPorts ports(calls, false);
    ports.OpenDevices();
    ASSERT_EQ(ports.Lpt().backend, Backend::kHardware);
    calls.failures[PPRSTATUS] = ENODEV;
    // Only the switch of backend matters here, so the value read is ignored.
    ports.Inp32(kLptStatus);
    EXPECT_EQ(ports.Lpt().backend, Backend::kSimulated);
    EXPECT_THAT(DescribeStatus(ports.Lpt()), HasSubstr("/dev/parport0 перестал отвечать"));
}

}  // namespace
}  // namespace stand
