// The device backends on this machine's own calls, against devices the test makes itself: a
// pseudo-terminal, a FIFO, a file and a folder in a scratch folder. No port device is opened.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "file_replace/test_support/scratch_folder.h"
#include "stand/parport_lpt.h"
#include "stand/serial_com.h"
#include "stand/stand_ports.h"

namespace stand {
namespace {

using file_replace::test_support::ScratchFolder;
using ::testing::EndsWith;

// Longer than any open of a device that does not wait can take.
constexpr auto kNoWait = std::chrono::seconds(10);

// A pseudo-terminal of the test's own: the user's terminal as far as the backend can tell.
class Pty {
public:
    Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        if (const char* name = ::ptsname(master_)) name_ = name;
        // The terminal is held open as a shell would hold it, so its state outlives the backend.
        if (!name_.empty()) slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Name() const { return name_; }
    int Slave() const { return slave_; }

private:
    int master_;
    int slave_ = -1;
    std::string name_;
};

TEST(SystemDevices, ATerminalRefusedAsComIsLeftAsItWas) {
    Pty pty;
    ASSERT_GE(pty.Slave(), 0) << "no pseudo-terminal";
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    ASSERT_NE(before.c_lflag & ICANON, 0u);

    StandPorts ports(SystemDeviceCalls(), false, {"", pty.Name()});
    ports.OpenDevices();
    EXPECT_EQ(ports.Com().backend, Backend::kSimulated);
    EXPECT_EQ(ports.Com().error, ENOTTY);
    EXPECT_THAT(DescribeStatus(ports.Com()),
                EndsWith("; " + pty.Name() +
                         " не последовательный порт (у этого устройства нет "
                         "линий модема: это терминал или устройство другого "
                         "рода)"));

    termios after{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    // TIOCGEXCL tells even root, whom exclusive use does not keep out.
    int exclusive = -1;
    ASSERT_EQ(::ioctl(pty.Slave(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
}

TEST(SystemDevices, AFifoGivenAsLptIsRefusedWithoutWaitingForAWriter) {
    ScratchFolder scratch;
    ASSERT_TRUE(std::filesystem::is_directory(scratch.Root()));
    const std::string fifo = scratch.Path("lpt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    auto open = std::async(std::launch::async, [&fifo] {
        StandPorts ports(SystemDeviceCalls(), false, {fifo, ""});
        ports.OpenDevices();
        return DescribeStatus(ports.Lpt());
    });
    if (open.wait_for(kNoWait) != std::future_status::ready) {
        // Lets a blocked open return, so the test can end.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        open.wait();
        ::close(writer);
        FAIL() << "the open of the FIFO waited";
    }
    EXPECT_EQ(open.get(), "LPT1: имитация стенда с заглушкой; " + fifo +
                              " не параллельный порт (это именованный канал)");
}

TEST(SystemDevices, AFileOrAFolderIsNamedForWhatItIs) {
    ScratchFolder scratch;
    ASSERT_TRUE(std::filesystem::is_directory(scratch.Root()));
    const std::string file = scratch.Path("file");
    std::ofstream(file) << "not a port\n";
    const std::string folder = scratch.Path("folder");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string tooLong = scratch.Path(std::string(5000, 'x'));

    const struct {
        std::string device;
        std::string lpt;
        std::string com;
    } cases[] = {
        {file, file + " не параллельный порт (это обычный файл)",
         file + " не последовательный порт (это обычный файл)"},
        {folder, folder + " не параллельный порт (это папка)",
         folder + " не последовательный порт (это папка)"},
        {tooLong, "» слишком длинный (" + std::to_string(tooLong.size()) + " байт)",
         "» слишком длинный (" + std::to_string(tooLong.size()) + " байт)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.substr(0, 80));
        StandPorts ports(SystemDeviceCalls(), false, {c.device, c.device});
        ports.OpenDevices();
        EXPECT_THAT(DescribeStatus(ports.Lpt()), EndsWith(c.lpt));
        EXPECT_THAT(DescribeStatus(ports.Com()), EndsWith(c.com));
    }
    std::ifstream kept(file);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a port");
}

}  // namespace
}  // namespace stand
