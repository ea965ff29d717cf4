#include "course/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace course::sys {

Calls& Active() {
    static Calls calls{::pwrite, ::ftruncate, ::fsync, ::close, ::link, ::linkat, ::rename};
    return calls;
}

}  // namespace course::sys
