#include "stand/serial_adapters.h"

#include <algorithm>
#include <cctype>

namespace stand {
namespace {

constexpr const char* kById = "/dev/serial/by-id";
// How far above a terminal's sysfs device the USB device with its strings may lie: the
// interface of an ACM modem is one step below it, the port of a usb-serial driver two.
constexpr int kUsbLevels = 4;

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The number after `prefix` in a device name such as ttyUSB12, or -1.
int NumberAfter(const std::string& name, const std::string& prefix) {
    // A bare prefix gives -1; its empty rest would pass all_of and make stoi throw.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return -1;
    }
    // At most six digits keep stoi clear of overflow: ttyUSB12 gives 12, a seven-digit number
    // gives -1.
    return digits.size() > 6 ? -1 : std::stoi(digits);
}

std::vector<std::string> ById(DeviceCalls& calls) {
    std::vector<std::string> links = calls.ListFolder(kById);
    std::sort(links.begin(), links.end());
    std::vector<std::string> devices;
    for (const std::string& link : links) {
        const std::string device = calls.ResolvePath(std::string(kById) + "/" + link);
        // Several links may lead to one device, which is listed once; a link that resolves to
        // nothing is skipped.
        if (!device.empty() && std::find(devices.begin(), devices.end(), device) == devices.end()) {
            devices.push_back(device);
        }
    }
    return devices;
}

std::vector<std::string> ByNumber(DeviceCalls& calls) {
    const std::vector<std::string> names = calls.ListFolder("/dev");
    std::vector<std::string> devices;
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        std::vector<int> numbers;
        for (const std::string& name : names) {
            if (const int number = NumberAfter(name, prefix); number >= 0)
                numbers.push_back(number);
        }
        // Sorting as integers puts ttyUSB2 before ttyUSB10, which sorting the names would not.
        std::sort(numbers.begin(), numbers.end());
        for (const int number : numbers) {
            devices.push_back("/dev/" + std::string(prefix) + std::to_string(number));
        }
    }
    return devices;
}

}  // namespace

std::vector<SerialAdapter> UsbSerialAdapters(DeviceCalls& calls) {
    std::vector<std::string> devices = ById(calls);
    if (devices.empty()) devices = ByNumber(calls);
    std::vector<SerialAdapter> adapters;
    for (const std::string& device : devices)
        adapters.push_back({device, AdapterName(calls, device)});
    return adapters;
}

bool IsUsbSerialName(const std::string& device) {
    const std::string name = BaseName(device);
    return NumberAfter(name, "ttyUSB") >= 0 || NumberAfter(name, "ttyACM") >= 0;
}

bool IsCdcAcmName(const std::string& device) {
    return NumberAfter(BaseName(device), "ttyACM") >= 0;
}

std::string AdapterName(DeviceCalls& calls, const std::string& device) {
    std::string at = calls.ResolvePath("/sys/class/tty/" + BaseName(device) + "/device");
    // An unresolved path is empty, so the loop does not run and the name stays empty.
    for (int level = 0; level < kUsbLevels && !at.empty(); ++level, at = Parent(at)) {
        const std::string product = calls.ReadLine(at + "/product");
        if (product.empty()) continue;
        const std::string maker = calls.ReadLine(at + "/manufacturer");
        // A maker already named inside the product string is not repeated in front of it.
        if (maker.empty() || product.find(maker) != std::string::npos) return product;
        return maker + " " + product;
    }
    return {};
}

}  // namespace stand
