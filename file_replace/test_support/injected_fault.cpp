#include "file_replace/test_support/injected_fault.h"

#include <cerrno>
#include <stdexcept>

#include "file_replace/system_calls.h"

namespace file_replace::test_support {
namespace {

InjectedFault* current = nullptr;
sys::Calls real{};

// The call fails with `Error` when its turn has come; otherwise the system's runs.
template <int Error, const char* Name, auto Member, typename... Args>
int Faulty(Args... args) {
    if (InjectedFault::ShouldFail(Name, Error)) return -1;
    return (real.*Member)(args...);
}

constexpr char kAccess[] = "access";  // a file the user may not write
constexpr char kOpen[] = "open";      // a folder that cannot be written to
constexpr char kFtruncate[] = "ftruncate";
constexpr char kFchmod[] = "fchmod";
constexpr char kFsync[] = "fsync";
constexpr char kLink[] = "link";
constexpr char kLinkat[] = "linkat";
constexpr char kRename[] = "rename";

}  // namespace

InjectedFault::InjectedFault(int failAt) : failAt_(failAt) {
    if (current != nullptr) throw std::logic_error("one injected fault at a time");
    current = this;
    sys::Calls& calls = sys::Active();
    real = calls;
    calls.access = Faulty<EACCES, kAccess, &sys::Calls::access, const char*, int>;
    calls.open = Faulty<EACCES, kOpen, &sys::Calls::open, const char*, int, mode_t>;
    calls.pwrite = [](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
        if (!ShouldFail("pwrite", ENOSPC)) return real.pwrite(fd, data, size, offset);
        if (size > 1) real.pwrite(fd, data, size - 1, offset);
        errno = ENOSPC;
        return -1;
    };
    calls.ftruncate = Faulty<EIO, kFtruncate, &sys::Calls::ftruncate, int, off_t>;
    calls.fchmod = Faulty<EPERM, kFchmod, &sys::Calls::fchmod, int, mode_t>;
    calls.fsync = Faulty<EIO, kFsync, &sys::Calls::fsync, int>;
    calls.close = [](int fd) {
        const int result = real.close(fd);
        return ShouldFail("close", EIO) ? -1 : result;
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

bool InjectedFault::ShouldFail(const char* call, int error) {
    InjectedFault& fault = *current;
    if (++fault.calls_ != fault.failAt_) return false;
    fault.struck_ = call;
    fault.error_ = error;
    errno = error;
    return true;
}

}  // namespace file_replace::test_support
