#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace stand {

// The system calls through which the port devices are reached; tests put a fake in their place.
// Each call returns a non-negative result or the negated errno.
class DeviceCalls {
public:
    virtual ~DeviceCalls() = default;
    // The file type bits (S_IFMT) of what the path leads to, or the negated errno of its stat.
    virtual int FileType(const std::string& path) = 0;
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual long Read(int fd, void* buffer, std::size_t size) = 0;
    virtual long Write(int fd, const void* buffer, std::size_t size) = 0;
    // Sets a serial line to raw bytes without echo, ignoring DCD, and keeping the modem lines as
    // they are when the device is closed.
    virtual int MakeRaw(int fd) = 0;
    // Whether the kernel writes its console to this terminal device.
    virtual bool IsSystemConsole(const std::string& device) = 0;
    // The names in a folder, unsorted; none when it cannot be read.
    virtual std::vector<std::string> ListFolder(const std::string& path) = 0;
    // The path with every link followed; empty when it leads nowhere.
    virtual std::string ResolvePath(const std::string& path) = 0;
    // The first line of a small text file such as a sysfs attribute; empty when there is none.
    virtual std::string ReadLine(const std::string& path) = 0;
};

// The real calls of this machine.
DeviceCalls& SystemDeviceCalls();

}  // namespace stand
