#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace search {

// Tells which files of some folders changed since it was asked last (inotify), so that a search
// need not look at every page's file.
class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Starts watching the files directly in the folder; false when the folder cannot be watched
    // (it does not exist, or the system's limit is reached).
    bool Watch(const std::filesystem::path& folder);
    bool Watches(const std::filesystem::path& folder) const;

    // The files written, made, moved or removed since the last call, by full path. `lost` is
    // set when the system dropped changes: then any file may have changed.
    std::set<std::string> Changed(bool& lost);

private:
    int fd_ = -1;
    std::set<std::filesystem::path> folders_;
    std::map<int, std::filesystem::path> byWatch_;
};

}  // namespace search
