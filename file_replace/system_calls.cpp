#include "file_replace/system_calls.h"

#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace file_replace::sys {
namespace {

// The system's open is variadic and does not fit the table's pointer type.
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int LockWithFcntl(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

int StatusWithFcntl(int fd, int command, int flags) { return ::fcntl(fd, command, flags); }

}  // namespace

Calls& Active() {
    static Calls calls{::access, OpenFile,      ::pread,  ::pwrite,   ::ftruncate, ::fstat,
                       ::flock,  LockWithFcntl, ::fchmod, ::fsync,    ::close,     ::link,
                       ::linkat, ::rename,      ::stat,   ::faccessat, StatusWithFcntl};
    return calls;
}

}  // namespace file_replace::sys
