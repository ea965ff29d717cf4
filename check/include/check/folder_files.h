#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"

// Files of the course folder as the check sees them.
namespace check {

// The path of `path` inside `folder`, with '/' between names, for a finding.
std::string NameInFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// Whether `path`, once its "." and ".." are taken away, lies inside `folder` (both absolute).
bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& path);

// The bytes of a file, or why they were not read, in Russian.
struct FileBytes {
    std::optional<std::string> bytes;
    std::string problem;
};

// The whole file when it is a regular file of at most `maxBytes`. It is opened without
// blocking and checked on what was opened, so a FIFO or a device put in its place never stalls
// the check and a sparse giant is refused by its size before a byte is read.
FileBytes ReadBytes(const std::filesystem::path& path, std::uint64_t maxBytes);

// Every regular file under the folder, sorted (a link to a file counts, a link to a folder is
// not followed), save table.dbf and the files directly in its tests/, which the checks of the
// table and of the question files read themselves.
// Each folder that cannot be listed, each file this user cannot read and each link that leads
// nowhere is a finding.
std::vector<std::filesystem::path> ListCourseFiles(const std::filesystem::path& folder,
                                                   Findings& findings);

// An open function for course::Table that opens for reading only and never creates a file.
int OpenForReading(const std::string& path, int flags, unsigned mode);

// The scheme of an absolute address ("http", "mailto"), lower case; empty for a relative one.
std::string AddressScheme(std::string_view address);

// %XX escapes decoded; a broken escape stays as written.
std::string PercentDecoded(std::string_view text);

}  // namespace check
