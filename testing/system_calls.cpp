/*
 * Holds one table of file calls for the whole process, handed out by reference so that entries can
 * be replaced.
 */
#include "testing/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiz::sys {
namespace {

// ::open takes variable arguments, so a function with fixed ones stands in the table.
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

Calls& Active() {
    static Calls calls{::access, OpenFile, ::write, ::fchmod, ::fsync, ::close, ::rename};
    return calls;
}

}  // namespace quiz::sys
