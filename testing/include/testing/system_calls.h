#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls by which question files are saved, gathered in one place so that tests can
// make any one of them fail.
namespace quiz::sys {

struct Calls {
    int (*access)(const char* path, int mode);
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's own unless a test has put others in.
Calls& Active();

}  // namespace quiz::sys
