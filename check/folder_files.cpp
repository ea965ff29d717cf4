/*
 * Path and reading helpers that work on names alone, without resolving links, or report failure as
 * an empty optional.
 */
#include "check/folder_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace check {

std::string NameInFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder);
    // With no relative form, as between an absolute and a relative path, the path stays whole.
    return (relative.empty() ? path : relative).generic_string();
}

bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path base = folder.lexically_normal();
    const std::filesystem::path normal = path.lexically_normal();
    // Compares whole names, so "/a/course2" is not inside "/a/course"; the folder itself counts as
    // inside.
    auto names = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
    // A trailing separator leaves an empty last name in the folder's path.
    return names.first == base.end() ||
           (std::next(names.first) == base.end() && names.first->empty());
}

std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty file gives an empty string, not a failure.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace check
