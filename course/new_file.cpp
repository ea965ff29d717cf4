/*
 * Creates a file beside a target so that it can be written in full before it takes the target's
 * name. The file starts unnamed where the file system allows it, otherwise under a temporary name;
 * the caller writes through the descriptor and then calls LinkAsTarget or ReplaceTarget. The
 * named_ and placed_ flags tell the destructor whether a temporary name is left to remove.
 * RemoveLeftovers deletes the temporary files of processes that are no longer running.
 */
#include "course/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include "course/system_calls.h"

namespace course::newfile {
namespace {

constexpr const char* kPurposes[] = {".pack-", ".new-"};

// The slash is kept, so that a file in the root folder gives "/" and not an empty string.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The process id lets RemoveLeftovers tell whether the maker still runs; the counter keeps names
// within one process apart.
std::string FreshName(const std::string& target, const char* purpose) {
    static std::atomic<unsigned> counter{0};
    return target + purpose + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// O_TMPFILE refusals that mean the file system cannot make unnamed files.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// The process id in `<pid>-<n>`, 0 when `rest` is not of that form.
pid_t PidOf(std::string_view rest) {
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return 0;
    for (const char c : rest) {
        if ((c < '0' || c > '9') && c != '-') return 0;
    }
    if (rest.find('-', dash + 1) != std::string_view::npos) return 0;
    pid_t pid = 0;
    // A number too large for pid_t fails here and gives 0, so RemoveLeftovers keeps that file.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return error == std::errc() && end == rest.data() + dash ? pid : 0;
}

// Signal 0 only tests for the process; EPERM means it exists but belongs to another user.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

// A failure does not throw: the descriptor stays negative and errno says why.
NewFile::NewFile(const OpenFunction& openFile, const std::string& target, const char* purpose,
                 unsigned mode)
    : target_(target), name_(FreshName(target, purpose)) {
    fd_ = openFile(FolderOf(target), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd_ >= 0 || !NoUnnamedFiles(errno)) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd_ = openFile(name_, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            named_ = true;
            return;
        }
        // Only a taken name is worth another try, for instance one left by an earlier process with
        // the same id.
        if (errno != EEXIST) return;
        name_ = FreshName(target, purpose);
    }
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (named_ && !placed_) ::unlink(name_.c_str());
}

bool NewFile::GiveName() {
    if (sys::Active().linkat(fd_, "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) != 0) {
        // Without CAP_DAC_READ_SEARCH the descriptor is linked through /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (sys::Active().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(),
                                 AT_SYMLINK_FOLLOW) != 0) {
            return false;
        }
    }
    named_ = true;
    return true;
}

// Where hard links work, an existing target is left alone and the result is false with errno
// EEXIST.
bool NewFile::LinkAsTarget() {
    if (!named_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (sys::Active().linkat(fd_, "", AT_FDCWD, target_.c_str(), AT_EMPTY_PATH) == 0 ||
            (errno != EEXIST && sys::Active().linkat(AT_FDCWD, self.c_str(), AT_FDCWD,
                                                     target_.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
            placed_ = true;
            return true;
        }
        return false;
    }
    // placed_ stays false here: the target is now a second link to the file, and the destructor
    // must still remove the temporary one.
    if (sys::Active().link(name_.c_str(), target_.c_str()) == 0) return true;
    // A file system without hard links.
    if (errno == EEXIST || sys::Active().rename(name_.c_str(), target_.c_str()) != 0) return false;
    placed_ = true;
    return true;
}

// A link cannot replace an existing name, so an unnamed file first gets a temporary name and is
// then renamed over the target in one step.
bool NewFile::ReplaceTarget() {
    if (!named_ && !GiveName()) return false;
    if (sys::Active().rename(name_.c_str(), target_.c_str()) != 0) return false;
    placed_ = true;
    return true;
}

// The caller now owns the descriptor and must close it; the destructor will not.
int NewFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void RemoveLeftovers(const std::string& target) {
    const std::string folder = FolderOf(target);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole string.
    const std::string base = target.substr(target.rfind('/') + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        for (const char* purpose : kPurposes) {
            const std::string prefix = base + purpose;
            if (name.substr(0, prefix.size()) != prefix) continue;
            const pid_t pid = PidOf(name.substr(prefix.size()));
            struct stat info {};
            // The pid test comes first because kill with 0 would address the caller's own process
            // group. Links are not followed, so a symlink is not a regular file here and stays.
            if (pid <= 0 || Running(pid) ||
                ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode)) {
                continue;
            }
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

}  // namespace course::newfile
