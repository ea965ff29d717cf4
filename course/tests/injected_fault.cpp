/*
 * Swaps entries of the call table from sys::Active() for versions that count themselves and can
 * fail one chosen call. The constructor saves the table in `real` before it installs them; each
 * asks the current guard's ShouldFail and otherwise goes on to the saved call. The destructor puts
 * the saved table back.
 */
#include "course/tests/injected_fault.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "course/system_calls.h"

namespace course::testing {
namespace {

InjectedFault* current = nullptr;
sys::Calls real{};

ssize_t FaultyPwrite(int fd, const void* data, std::size_t size, off_t offset) {
    if (!InjectedFault::Current()->ShouldFail("pwrite", ENOSPC)) {
        return real.pwrite(fd, data, size, offset);
    }
    if (size > 1) real.pwrite(fd, data, size - 1, offset);
    // Set again because the partial write above may have changed errno.
    errno = ENOSPC;
    return -1;
}

template <int Error, const char* Name, auto Member, typename... Args>
int Faulty(Args... args) {
    if (InjectedFault::Current()->ShouldFail(Name, Error)) {
        errno = Error;
        return -1;
    }
    return (real.*Member)(args...);
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kFtruncate[] = "ftruncate";
constexpr char kFsync[] = "fsync";
constexpr char kClose[] = "close";
constexpr char kLink[] = "link";
constexpr char kLinkat[] = "linkat";
constexpr char kRename[] = "rename";

}  // namespace

InjectedFault::InjectedFault(int failAt) : failAt_(failAt) {
    // Thrown before the table is touched; otherwise `real` would save the replacements, and they
    // would call themselves.
    if (current != nullptr) throw std::logic_error("one injected fault at a time");
    current = this;
    sys::Calls& calls = sys::Active();
    real = calls;
    calls.pwrite = FaultyPwrite;
    calls.ftruncate = Faulty<EIO, kFtruncate, &sys::Calls::ftruncate, int, off_t>;
    calls.fsync = Faulty<EIO, kFsync, &sys::Calls::fsync, int>;
    calls.close = [](int fd) {
        // The descriptor is released even when close reports an error.
        if (InjectedFault::Current()->ShouldFail(kClose, EIO)) {
            real.close(fd);
            errno = EIO;
            return -1;
        }
        return real.close(fd);
    };
    calls.link = Faulty<EACCES, kLink, &sys::Calls::link, const char*, const char*>;
    calls.linkat =
        Faulty<EACCES, kLinkat, &sys::Calls::linkat, int, const char*, int, const char*, int>;
    calls.rename = Faulty<EROFS, kRename, &sys::Calls::rename, const char*, const char*>;
}

InjectedFault::~InjectedFault() {
    sys::Active() = real;
    current = nullptr;
}

InjectedFault* InjectedFault::Current() { return current; }

bool InjectedFault::ShouldFail(const char* call, int error) {
    // The count goes on after the failure, so with failAt 3 the third call fails and the fourth
    // goes through. It is at least 1 when compared, so 0 never matches.
    if (++calls_ != failAt_) return false;
    struck_ = call;
    error_ = error;
    errno = error;
    return true;
}

}  // namespace course::testing
