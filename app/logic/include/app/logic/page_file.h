#pragma once

#include <cstdint>
#include <string>

#include "course/page_file_limit.h"
#include "file_replace/descriptor.h"

namespace logic {

// The largest file the viewer opens as a page.
inline constexpr std::uint64_t kMaxPageFileBytes = course::kMaxPageFileBytes;

// Checks, before the viewer reads it, that the file the user chose is a regular file of a page's
// size. A device, a FIFO, a folder or a file too large throws std::runtime_error naming the path.
// Nothing that could block is opened: a FIFO or device is refused on its status alone.
void CheckPageFile(const std::string& path);

// Opens the file for reading after the checks of CheckPageFile, made again on what was opened.
// Refusals throw as CheckPageFile does.
file_replace::Descriptor OpenPageFile(const std::string& path);

}  // namespace logic
