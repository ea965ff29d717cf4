#pragma once

#include <filesystem>
#include <ostream>

#include "check/finding.h"

// The course check for teachers: reads a course folder (the Info folder beside the program)
// and lists, in Russian, what is wrong with it, changing nothing. No Qt.
namespace check {

// The findings of the course table, the pages and the question files of the folder.
Findings CheckCourseFolder(const std::filesystem::path& folder);

// Checks the folder and prints each finding on a line of its own, then a closing line.
// Returns the exit status: 0 when nothing is wrong, 1 when something is, 2 when the folder
// is no folder.
int RunCourseCheck(const std::filesystem::path& folder, std::ostream& out);

}  // namespace check
