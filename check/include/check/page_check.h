#pragma once

#include <filesystem>
#include <vector>

#include "check/finding.h"

namespace check {

// Every page (.html, .htm) among the files of the folder: it is no larger than the viewer opens,
// each href and src that is no web address names a file inside the folder, a picture, style
// sheet or script is not taken from the web, and the page's text is well-formed in the code
// page it declares (UTF-8 when it declares none). Every drawing (.svg): no larger than a page,
// its text well-formed in the code page its XML declaration names.
void CheckPages(const std::filesystem::path& folder,
                const std::vector<std::filesystem::path>& files, Findings& findings);

}  // namespace check
