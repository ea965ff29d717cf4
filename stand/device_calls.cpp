#include "stand/device_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace stand {
namespace {

// Reads errno straight after the call, before another call can overwrite it; a missing path gives
// -ENOENT.
long Result(long value) { return value < 0 ? -errno : value; }

class SystemCalls final : public DeviceCalls {
public:
    int FileType(const std::string& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return -errno;
        return static_cast<int>(status.st_mode & S_IFMT);
    }
    int Open(const std::string& path, int flags) override {
        return static_cast<int>(Result(::open(path.c_str(), flags)));
    }
    int Close(int fd) override { return static_cast<int>(Result(::close(fd))); }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        return static_cast<int>(Result(::ioctl(fd, request, argument)));
    }
    long Read(int fd, void* buffer, std::size_t size) override {
        return Result(::read(fd, buffer, size));
    }
    long Write(int fd, const void* buffer, std::size_t size) override {
        return Result(::write(fd, buffer, size));
    }
    int MakeRaw(int fd) override {
        termios settings{};
        if (::tcgetattr(fd, &settings) != 0) return -errno;
        ::cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        settings.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        ::cfsetispeed(&settings, B9600);
        ::cfsetospeed(&settings, B9600);
        return ::tcsetattr(fd, TCSANOW, &settings) != 0 ? -errno : 0;
    }
    bool IsSystemConsole(const std::string& device) override {
        const std::string name = device.substr(device.rfind('/') + 1);
        std::ifstream active("/sys/class/tty/console/active");
        for (std::istream_iterator<std::string> it(active), end; it != end; ++it) {
            if (*it == name) return true;
        }
        return false;
    }
    std::vector<std::string> ListFolder(const std::string& path) override {
        std::vector<std::string> names;
        const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), &::closedir);
        if (!folder) return names;
        while (const dirent* entry = ::readdir(folder.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        return names;
    }
    std::string ResolvePath(const std::string& path) override {
        char resolved[PATH_MAX];
        return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
    }
    std::string ReadLine(const std::string& path) override {
        std::ifstream file(path);
        std::string line;
        std::getline(file, line);
        return line;
    }
};

}  // namespace

DeviceCalls& SystemDeviceCalls() {
    static SystemCalls calls;
    return calls;
}

}  // namespace stand
