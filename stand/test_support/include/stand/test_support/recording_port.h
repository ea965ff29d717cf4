#pragma once

#include <map>
#include <ostream>
#include <vector>

#include "stand/port_access.h"

namespace stand::test_support {

// One call to the port operations; a read carries the value it returned.
struct PortCall {
    enum Kind { kRead, kWrite } kind;
    int port;
    int value;

    bool operator==(const PortCall&) const = default;
};

inline PortCall Read(int port, int value) { return {PortCall::kRead, port, value}; }
inline PortCall Write(int port, int value) { return {PortCall::kWrite, port, value}; }

inline std::ostream& operator<<(std::ostream& out, const PortCall& call) {
    return out << (call.kind == PortCall::kRead ? "Inp32(0x" : "Out32(0x") << std::hex << call.port
               << (call.kind == PortCall::kRead ? ") -> " : ", ") << std::dec << call.value
               << (call.kind == PortCall::kRead ? "" : ")");
}

// Registers that hold what was written last (or what the test set), with every call recorded.
class RecordingPort final : public PortAccess {
public:
    int Inp32(int port) override {
        const int value = registers[port];
        calls.push_back(Read(port, value));
        return value;
    }
    void Out32(int port, int value) override {
        registers[port] = value;
        calls.push_back(Write(port, value));
    }

    std::vector<PortCall> Writes() const {
        std::vector<PortCall> writes;
        for (const PortCall& call : calls) {
            if (call.kind == PortCall::kWrite) writes.push_back(call);
        }
        return writes;
    }

    std::map<int, int> registers;
    std::vector<PortCall> calls;
};

}  // namespace stand::test_support
