#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "file_replace/replace.h"

// Thin POSIX helpers for the course table file: whole reads and writes, and the two kinds of
// lock the table uses (flock for "the file is open", OFD byte-range locks for writes).
namespace course::fileio {

// Reads up to `size` bytes at `offset`, retrying short reads; returns the bytes read or -1.
ssize_t ReadAt(int fd, void* data, std::size_t size, std::uint64_t offset);
// Reads the file from its start into `data` (room for `capacity` bytes) up to its end. A read
// that comes back short once `expected` bytes are in is taken as the end, so that a file of the
// size expected costs one read. Returns the bytes read or -1 with errno set.
ssize_t ReadFromStart(int fd, void* data, std::size_t capacity, std::size_t expected);
// Writes all `size` bytes at `offset`, as the new files of a replacement are written.
using file_replace::WriteAt;

// flock with LOCK_NB, retried for `patience`; false with errno set (EWOULDBLOCK on timeout).
bool FlockWithin(int fd, int operation, std::chrono::milliseconds patience);

// True when `fd` is still the file that `path` names.
bool SameFile(int fd, const std::string& path);

// An open-file-description byte-range lock, waited for at most `patience`. Unlocks on
// destruction. A length of 0 reaches to the end of the file and beyond.
class RangeLock {
public:
    RangeLock(int fd, short type, std::uint64_t start, std::uint64_t length);
    ~RangeLock();
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;

    // False with errno set (EAGAIN when the patience ran out).
    bool Acquire(std::chrono::milliseconds patience);

private:
    int fd_;
    short type_;
    std::uint64_t start_;
    std::uint64_t length_;
    bool held_ = false;
};

}  // namespace course::fileio
