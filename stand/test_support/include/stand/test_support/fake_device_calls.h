#pragma once

#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stand/device_calls.h"

namespace stand::test_support {

// Device calls against made-up devices: an open succeeds only for a path given an fd, ioctls
// answer from the values set here and every call is recorded.
class FakeDeviceCalls final : public DeviceCalls {
public:
    struct Call {
        Call(std::string name_, int fd_, unsigned long request_ = 0, int value_ = 0,
             std::string path_ = {})
            : name(std::move(name_)),
              fd(fd_),
              request(request_),
              value(value_),
              path(std::move(path_)) {}

        std::string name;
        int fd;
        unsigned long request;
        int value;  // the byte or int passed or returned, the flags of an open
        std::string path;
    };

    int FileType(const std::string& path) override {
        if (const auto type = fileTypes.find(path); type != fileTypes.end()) return type->second;
        return devices.count(path) != 0 ? S_IFCHR : -ENOENT;
    }
    int Open(const std::string& path, int flags) override {
        calls.push_back({"open", -1, 0, flags, path});
        const auto device = devices.find(path);
        if (device == devices.end()) return -ENOENT;
        return device->second;
    }
    int Close(int fd) override {
        calls.push_back({"close", fd});
        return 0;
    }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        Call call{"ioctl", fd, request};
        if (const auto handler = handlers.find(request); handler != handlers.end()) {
            calls.push_back(call);
            return handler->second(argument);
        }
        if (const auto failure = failures.find(request); failure != failures.end()) {
            calls.push_back(call);
            return -failure->second;
        }
        if (byteRequests.count(request) != 0) {
            auto* byte = static_cast<unsigned char*>(argument);
            if (const auto answer = answers.find(request); answer != answers.end()) {
                *byte = static_cast<unsigned char>(answer->second);
            }
            call.value = *byte;
        } else if (argument != nullptr) {
            int* number = static_cast<int*>(argument);
            if (const auto answer = answers.find(request); answer != answers.end()) {
                *number = answer->second;
            }
            call.value = *number;
        }
        calls.push_back(call);
        return 0;
    }
    long Read(int fd, void* buffer, std::size_t size) override {
        calls.push_back({"read", fd});
        if (incoming.empty()) return -EAGAIN;
        std::size_t count = 0;
        auto* bytes = static_cast<unsigned char*>(buffer);
        while (count < size && !incoming.empty()) {
            bytes[count++] = incoming.front();
            incoming.pop_front();
        }
        return static_cast<long>(count);
    }
    long Write(int fd, const void* buffer, std::size_t size) override {
        for (std::size_t i = 0; i < size; ++i) {
            calls.push_back({"write", fd, 0, static_cast<const unsigned char*>(buffer)[i]});
        }
        return static_cast<long>(size);
    }
    bool IsSystemConsole(const std::string& device) override { return consoles.count(device) != 0; }
    std::vector<std::string> ListFolder(const std::string& path) override {
        const auto folder = folders.find(path);
        return folder == folders.end() ? std::vector<std::string>{} : folder->second;
    }
    std::string ResolvePath(const std::string& path) override {
        const auto link = links.find(path);
        if (link != links.end()) return link->second;
        return devices.count(path) != 0 ? path : std::string();
    }
    std::string ReadLine(const std::string& path) override {
        const auto file = files.find(path);
        return file == files.end() ? std::string() : file->second;
    }
    int MakeRaw(int fd) override {
        calls.push_back({"raw", fd});
        return -makeRawError;
    }

    // The recorded calls of one kind.
    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.name == name) found.push_back(call);
        }
        return found;
    }

    std::map<std::string, int> devices;     // path -> fd, or -errno
    std::map<std::string, int> fileTypes;   // path -> S_IFMT bits; a device path is S_IFCHR
    std::map<unsigned long, int> answers;   // request -> value it reads
    std::map<unsigned long, int> failures;  // request -> errno
    // request -> what a driver does with a structure argument; returns the call's result
    std::map<unsigned long, std::function<int(void*)>> handlers;
    // Requests whose argument is one byte: ppdev's register requests unless a test says otherwise.
    std::set<unsigned long> byteRequests = {PPRDATA, PPWDATA, PPRSTATUS, PPRCONTROL, PPWCONTROL};
    std::deque<unsigned char> incoming;  // bytes waiting on the line
    int makeRawError = 0;
    std::set<std::string> consoles;
    std::map<std::string, std::vector<std::string>> folders;  // path -> names in it
    std::map<std::string, std::string> links;                 // path -> where it resolves to
    std::map<std::string, std::string> files;                 // path -> first line
    std::vector<Call> calls;
};

}  // namespace stand::test_support
