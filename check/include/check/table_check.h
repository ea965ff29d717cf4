#pragma once

#include <filesystem>

#include "check/finding.h"

namespace check {

// The course table table.dbf of the folder, read only: every row of the four sections is
// placed as the tree fill places it, its title and path fit their limits, and each local path
// names a file inside the folder, the way the program resolves it against the folder's parent.
void CheckCourseTable(const std::filesystem::path& folder, Findings& findings);

}  // namespace check
