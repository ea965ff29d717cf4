#pragma once

#include "file_replace/file_messages.h"

namespace course {

// The table's error texts come from the one table of system errors.
using file_replace::SystemErrorText;

}  // namespace course
