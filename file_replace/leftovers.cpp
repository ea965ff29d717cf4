/*
 * Clears away temporary files that stopped processes left beside a target. One pass over the
 * folder compares each name with the given schemes, reads the process id out of a matching name
 * and asks the system whether that process still exists.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "file_replace/new_file.h"
#include "file_replace/replace.h"

namespace file_replace {
namespace {

bool IsNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in `<pid><separator><n>`, 0 when `rest` is not of that form.
pid_t PidOf(std::string_view rest, char separator) {
    const auto split = rest.find(separator);
    if (split == std::string_view::npos || !IsNumber(rest.substr(0, split)) ||
        !IsNumber(rest.substr(split + 1))) {
        return 0;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + split, pid);
    // With '-' as separator "4711-3" gives 4711; a number too large for pid_t fails in from_chars
    // and gives 0, which the caller skips.
    return error == std::errc() && end == rest.data() + split ? pid : 0;
}

// Signal 0 only tests for the process. EPERM means that it exists under another user, so its file
// must stay.
bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveLeftovers(const std::string& target, std::initializer_list<SiblingNames> schemes) {
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string base = target.substr(target.rfind('/') + 1);
    DIR* dir = ::opendir(FolderOf(target).c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        for (const SiblingNames& names : schemes) {
            std::string prefix(names.before);
            prefix += base;
            prefix += names.after;
            if (name.substr(0, prefix.size()) != prefix) continue;
            const pid_t pid = PidOf(name.substr(prefix.size()), names.separator);
            struct stat info {};
            if (pid > 0 && Gone(pid) &&
                ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode)) {
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
                break;
            }
        }
    }
    ::closedir(dir);
}

}  // namespace file_replace
