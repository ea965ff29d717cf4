#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The system calls by which the program opens, reads, locks, writes and replaces its files (the
// course table, the question files and the files a user names), gathered in one place so that tests
// can count them or make any one of them fail.
namespace file_replace::sys {

struct Calls {
    int (*access)(const char* path, int mode);
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*pread)(int fd, void* data, std::size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset);
    int (*ftruncate)(int fd, off_t length);
    int (*fstat)(int fd, struct stat* info);
    int (*flock)(int fd, int operation);
    // fcntl with a lock command (F_OFD_SETLK and the like).
    int (*lock)(int fd, int command, struct flock* lock);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*link)(const char* from, const char* to);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename)(const char* from, const char* to);
    // stat(2), which follows symbolic links.
    int (*stat)(const char* path, struct stat* info);
    // faccessat(2), which can check with the effective ids (AT_EACCESS).
    int (*faccessat)(int folder, const char* path, int mode, int flags);
    // fcntl with a file status command (F_GETFL, F_SETFL).
    int (*statusFlags)(int fd, int command, int flags);
};

// The calls in use: the system's own unless a test has put others in.
Calls& Active();

}  // namespace file_replace::sys
