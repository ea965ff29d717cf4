#pragma once

#include <string>

#include "stand/device_calls.h"
#include "stand/port_access.h"

namespace stand {

// LPT1 through the kernel's parallel-port device (ppdev): the data, status and control registers
// through its register ioctls, control bit 5 (data direction) through its direction ioctl.
class ParportLpt final : public PortAccess {
public:
    ParportLpt(DeviceCalls& calls, std::string device);
    ~ParportLpt() override;
    ParportLpt(const ParportLpt&) = delete;
    ParportLpt& operator=(const ParportLpt&) = delete;

    // Opens and claims the port; 0 on success, else the errno of the failed step (ENOTTY for
    // what is no parallel port). Nothing it opens can make it wait.
    int Open();
    // The file type bits of the device as Open found them, or the negated errno of their stat.
    int FileType() const { return fileType_; }

    int Inp32(int port) override;
    void Out32(int port, int value) override;

    // The errno with which the device went away, 0 while it answers.
    int Lost() const { return lost_; }

private:
    // Notes a failed call; returns its result.
    int Checked(int result);
    int ReadRegister(unsigned long request);
    void WriteRegister(unsigned long request, int value);

    DeviceCalls& calls_;
    std::string device_;
    int fd_ = -1;
    int fileType_ = 0;
    bool reverse_ = false;
    int lost_ = 0;
};

}  // namespace stand
