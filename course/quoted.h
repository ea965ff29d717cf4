#pragma once

#include <string>

namespace course {

// A name as the table's messages quote it: «name».
inline std::string Quoted(const std::string& text) { return "«" + text + "»"; }

}  // namespace course
