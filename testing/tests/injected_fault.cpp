/*
 * Makes one system call fail on purpose, so that a test can see how the code above it copes. The
 * constructor replaces entries of the table in sys::Active() with wrappers that ask ShouldFail
 * before or after they forward to the saved table, and the destructor puts that table back. The
 * wrappers capture nothing and reach the fault through `current`, which is why a second one at the
 * same time is refused.
 */
#include "testing/tests/injected_fault.h"

#include <cerrno>
#include <stdexcept>

#include "testing/system_calls.h"

namespace quiz::testing {
namespace {

InjectedFault* current = nullptr;
sys::Calls real{};

}  // namespace

InjectedFault::InjectedFault(int failAt) : failAt_(failAt) {
    if (current != nullptr) throw std::logic_error("one injected fault at a time");
    current = this;
    sys::Calls& calls = sys::Active();
    // Copied before an entry is replaced; otherwise the wrappers would forward to themselves.
    real = calls;
    // A file the user may not write.
    calls.access = [](const char* path, int mode) {
        return ShouldFail("access", EACCES) ? -1 : real.access(path, mode);
    };
    // A folder that cannot be written to.
    calls.open = [](const char* path, int flags, mode_t mode) {
        return ShouldFail("open", EACCES) ? -1 : real.open(path, flags, mode);
    };
    calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (!ShouldFail("write", ENOSPC)) return real.write(fd, data, size);
        // Fails as a disk that fills up midway: of 10 bytes, 9 reach the file before the error.
        // errno is set again because the real write may have changed it.
        if (size > 1) real.write(fd, data, size - 1);
        errno = ENOSPC;
        return -1;
    };
    calls.fchmod = [](int fd, mode_t mode) {
        return ShouldFail("fchmod", EPERM) ? -1 : real.fchmod(fd, mode);
    };
    calls.fsync = [](int fd) { return ShouldFail("fsync", EIO) ? -1 : real.fsync(fd); };
    calls.close = [](int fd) {
        // The descriptor is released even when close reports an error.
        const int result = real.close(fd);
        return ShouldFail("close", EDQUOT) ? -1 : result;
    };
    calls.rename = [](const char* from, const char* to) {
        return ShouldFail("rename", EROFS) ? -1 : real.rename(from, to);
    };
}

InjectedFault::~InjectedFault() {
    sys::Active() = real;
    current = nullptr;
}

bool InjectedFault::ShouldFail(const char* call, int error) {
    InjectedFault& fault = *current;
    // One count runs over all the wrapped calls, so failAt 3 strikes the third call whichever it
    // is. Comparing for equality lets the calls after it through.
    if (++fault.calls_ != fault.failAt_) return false;
    fault.struck_ = call;
    fault.error_ = error;
    errno = error;
    return true;
}

}  // namespace quiz::testing
