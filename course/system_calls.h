#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls by which the course table changes files, gathered in one place so that tests
// can make any one of them fail.
namespace course::sys {

struct Calls {
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*link)(const char* from, const char* to);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's own unless a test has put others in.
Calls& Active();

}  // namespace course::sys
