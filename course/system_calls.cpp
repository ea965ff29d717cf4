/*
 * Holds the one table of system calls, shared by the whole process, so an entry replaced through
 * Active affects later callers too.
 */
#include "course/system_calls.h"

#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace course::sys {
namespace {

// fcntl is variadic, so a pointer with fixed parameters needs this wrapper.
int LockWithFcntl(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

}  // namespace

Calls& Active() {
    // The order must follow the members of Calls.
    static Calls calls{::pwrite, ::ftruncate, ::fsync, ::close, ::link,       ::linkat,
                       ::rename, ::pread,     ::fstat, ::flock, LockWithFcntl};
    return calls;
}

}  // namespace course::sys
