#include "file_replace/test_support/call_log.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace file_replace::test_support {

CallLog* CallLog::current_ = nullptr;

CallLog::CallLog() : saved_(sys::Active()) {
    current_ = this;
    sys::Calls& calls = sys::Active();
    calls.pwrite = [](int fd, const void* data, std::size_t size, off_t offset) {
        return Count("pwrite") ? current_->saved_.pwrite(fd, data, size, offset) : -1;
    };
    calls.ftruncate = [](int fd, off_t length) {
        return Count("ftruncate") ? current_->saved_.ftruncate(fd, length) : -1;
    };
    calls.fsync = [](int fd) { return Count("fsync") ? current_->saved_.fsync(fd) : -1; };
    calls.link = [](const char* from, const char* to) {
        return Count("link") ? current_->saved_.link(from, to) : -1;
    };
    calls.linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
        return Count("linkat") ? current_->saved_.linkat(fromFolder, from, toFolder, to, flags)
                               : -1;
    };
    calls.rename = [](const char* from, const char* to) {
        return Count("rename") ? current_->saved_.rename(from, to) : -1;
    };
    calls.fstat = [](int fd, struct stat* info) {
        return Count("fstat") ? current_->saved_.fstat(fd, info) : -1;
    };
    calls.flock = [](int fd, int operation) {
        return Count("flock") ? current_->saved_.flock(fd, operation) : -1;
    };
    calls.lock = [](int fd, int command, struct flock* lock) {
        const bool test = command == F_OFD_GETLK || command == F_GETLK;
        return Count(test ? "lock test" : "lock") ? current_->saved_.lock(fd, command, lock) : -1;
    };
    calls.pread = [](int fd, void* data, std::size_t size, off_t offset) -> ssize_t {
        if (!Count("pread")) return -1;
        if (current_->blockedReads > 0) {
            --current_->blockedReads;
            errno = EACCES;
            return -1;
        }
        ssize_t n = current_->saved_.pread(fd, data, size, offset);
        const std::size_t end = current_->readsEndAt ? current_->readsEndAt() : std::string::npos;
        if (n > 0 && end != std::string::npos) {
            const auto at = static_cast<off_t>(end);
            n = offset >= at ? 0 : std::min<ssize_t>(n, at - offset);
        }
        if (n > 0 && current_->afterRead) {
            current_->afterRead(current_->counts_["pread"], static_cast<char*>(data),
                                static_cast<std::size_t>(n), offset);
        }
        return n;
    };
}

CallLog::~CallLog() {
    sys::Active() = saved_;
    current_ = nullptr;
}

int CallLog::Of(const std::string& call) const {
    const auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
}

std::map<std::string, int> CallLog::Others(const std::set<std::string>& except) const {
    std::map<std::string, int> others;
    for (const auto& [call, count] : counts_) {
        if (!except.contains(call)) others[call] = count;
    }
    return others;
}

bool CallLog::Count(const char* call) {
    ++current_->counts_[call];
    const bool lockCall = std::strcmp(call, "flock") == 0 || std::strcmp(call, "lock") == 0 ||
                          std::strcmp(call, "lock test") == 0;
    if (lockCall && current_->failLocks != 0) {
        errno = current_->failLocks;
        return false;
    }
    return true;
}

}  // namespace file_replace::test_support
