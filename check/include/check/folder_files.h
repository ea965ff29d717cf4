#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files of the course folder as the check sees them.
namespace check {

// The path of `path` inside `folder`, with '/' between names, for a finding.
std::string NameInFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Whether `path`, once its "." and ".." are taken away, lies inside `folder` (both absolute).
bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& path);

// An open function for course::Table that opens for reading only and never creates a file.
int OpenForReading(const std::string& path, int flags, unsigned mode);

// The scheme of an absolute address ("http", "mailto"), lower case; empty for a relative one.
std::string AddressScheme(std::string_view address);

// %XX escapes decoded; a broken escape stays as written.
std::string PercentDecoded(std::string_view text);

}  // namespace check
