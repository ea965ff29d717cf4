#include "file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "file_replace/system_calls.h"

namespace course::fileio {
namespace {

namespace sys = file_replace::sys;

// Locks of the open file description: two handles in one process exclude each other too.
constexpr int kSetLock = F_OFD_SETLK;

// Polls with a growing pause: a holder keeps its lock only for the few writes of one record.
template <typename Attempt>
bool RetryWithin(std::chrono::milliseconds patience, Attempt attempt) {
    // The steady clock keeps the limit right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        const int result = attempt();
        if (result == 0) return true;
        // Only "held by another" and an interrupted call are worth repeating; any other error ends
        // the wait at once.
        if (result != EAGAIN && result != EACCES && result != EWOULDBLOCK && result != EINTR) {
            errno = result;
            return false;
        }
        // The deadline is tested after an attempt, so a patience of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EAGAIN;
            return false;
        }
        std::this_thread::sleep_for(pause);
        // Pauses run 50, 100, 200 ... 3200 microseconds and then stay at 5 ms, so the wait may
        // overrun the deadline by about one pause.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
}

}  // namespace

ssize_t ReadAt(int fd, void* data, std::size_t size, std::uint64_t offset) {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            sys::Active().pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // End of file is no error: the caller sees it as a count below `size`.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ssize_t ReadFromStart(int fd, void* data, std::size_t capacity, std::size_t expected) {
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < capacity) {
        const ssize_t n =
            sys::Active().pread(fd, out + done, capacity - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<std::size_t>(n);
        // With `expected` met, the extra read that would return 0 is saved; below it, short reads
        // go on.
        if (n == 0 || done >= expected) break;
    }
    return static_cast<ssize_t>(done);
}

bool FlockWithin(int fd, int operation, std::chrono::milliseconds patience) {
    return RetryWithin(
        patience, [&] { return sys::Active().flock(fd, operation | LOCK_NB) == 0 ? 0 : errno; });
}

bool SameFile(int fd, const std::string& path) {
    struct stat byFd {};
    struct stat byPath {};
    if (sys::Active().fstat(fd, &byFd) != 0 || sys::Active().stat(path.c_str(), &byPath) != 0)
        return false;
    return byFd.st_dev == byPath.st_dev && byFd.st_ino == byPath.st_ino;
}

RangeLock::RangeLock(int fd, short type, std::uint64_t start, std::uint64_t length)
    : fd_(fd), type_(type), start_(start), length_(length) {}

RangeLock::~RangeLock() {
    // Without this test, a lock that was never obtained would release a range the same open file
    // description holds through another RangeLock.
    if (!held_) return;
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    unlock.l_start = static_cast<off_t>(start_);
    unlock.l_len = static_cast<off_t>(length_);
    sys::Active().lock(fd_, kSetLock, &unlock);
}

bool RangeLock::Acquire(std::chrono::milliseconds patience) {
    // The braces zero the whole structure, and OFD locks require `l_pid` to be 0.
    struct flock request {};
    request.l_type = type_;
    request.l_whence = SEEK_SET;
    request.l_start = static_cast<off_t>(start_);
    request.l_len = static_cast<off_t>(length_);
    held_ = RetryWithin(patience, [&] {
        struct flock attempt = request;
        return sys::Active().lock(fd_, kSetLock, &attempt) == 0 ? 0 : errno;
    });
    return held_;
}

}  // namespace course::fileio
