#pragma once

#include <filesystem>

#include "check/finding.h"

namespace check {

// Every page (.html, .htm) under the folder: each href and src that is no web address names a
// file inside the folder, a picture, style sheet or script is not taken from the web, and the
// page's text is well-formed in the code page it declares (UTF-8 when it declares none). Every
// drawing (.svg): its text is well-formed in the code page its XML declaration names.
void CheckPages(const std::filesystem::path& folder, Findings& findings);

}  // namespace check
