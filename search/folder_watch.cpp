#include "search/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace search {

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Watch(const std::filesystem::path& folder) {
    if (Watches(folder)) return true;
    if (fd_ < 0) return false;
    const int watch = ::inotify_add_watch(fd_, folder.c_str(),
                                          IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE |
                                              IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (watch < 0) return false;
    folders_.insert(folder);
    byWatch_[watch] = folder;
    return true;
}

bool FolderWatch::Watches(const std::filesystem::path& folder) const {
    return folders_.count(folder) > 0;
}

std::set<std::string> FolderWatch::Changed(bool& lost) {
    std::set<std::string> changed;
    lost = fd_ < 0;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer.data(), buffer.size());
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            const auto folder = byWatch_.find(event.wd);
            if (folder == byWatch_.end()) continue;
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // The folder itself went: what was in it can no longer be followed.
                lost = true;
                folders_.erase(folder->second);
                byWatch_.erase(folder);
                continue;
            }
            if (event.len > 0) changed.insert((folder->second / name).string());
        }
    }
    return changed;
}

}  // namespace search
