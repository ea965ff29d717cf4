#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Files of the course folder as the check sees them.
namespace check {

// The path of `path` inside `folder`, with '/' between names, for a finding.
std::string NameInFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Whether `path`, once its "." and ".." are taken away, lies inside `folder` (both absolute).
bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& path);

}  // namespace check
