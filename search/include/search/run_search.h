#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

namespace search {

// Searches the course folder (the Info folder) for the words and prints the pages found, best
// first: title, place in the tree, file, the line around the match; then their number. Returns
// the exit status: 0 when pages were found, 1 when none, 2 when the folder is no folder or its
// course table cannot be read.
int RunCourseSearch(const std::filesystem::path& folder, std::string_view words, std::ostream& out);

}  // namespace search
