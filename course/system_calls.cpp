#include "course/system_calls.h"

#include <stdio.h>
#include <unistd.h>

namespace course::sys {

Calls& Active() {
    static Calls calls{::pwrite, ::ftruncate, ::fsync, ::close, ::link, ::rename};
    return calls;
}

}  // namespace course::sys
