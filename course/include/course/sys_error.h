#pragma once

#include <string>

namespace course {

// A short Russian description of an errno value, for messages shown to the user.
std::string SystemErrorText(int errorNumber);

}  // namespace course
