#pragma once

#include <filesystem>

#include "check/finding.h"

namespace check {

// Every file directly in the folder's tests/: it reads whole as a question file, every
// question's text can be written back in Windows-1251, its pictures exist, and its bytes are
// Windows-1251 text (not UTF-8, and no byte that stands for no character).
void CheckQuestionFiles(const std::filesystem::path& folder, Findings& findings);

}  // namespace check
