#include "file_replace/descriptor.h"

#include "file_replace/system_calls.h"

namespace file_replace {

Descriptor::~Descriptor() {
    if (fd_ >= 0) sys::Active().close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) sys::Active().close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int Descriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace file_replace
