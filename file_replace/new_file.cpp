/*
 * Makes a new file in the target's folder and later gives it the target's name by a link or a
 * rename. The file starts either unnamed or under name_, and named_ records whether that temporary
 * name is on disk and has to be removed at the end. A successful rename uses the name up and
 * clears the flag.
 */
#include "file_replace/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "file_replace/replace.h"
#include "file_replace/system_calls.h"

namespace file_replace {
namespace {

// The process id keeps processes apart and the counter keeps calls within one process apart. For
// "/d/t.dbf" with ".", ".saving." and '.', process 42 gets "/d/.t.dbf.saving.42.0" first.
std::string FreshName(const std::string& target, const SiblingNames& names) {
    static std::atomic<unsigned> counter{0};
    const auto slash = target.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(0, base);
    name += names.before;
    name += target.substr(base);
    name += names.after;
    name += std::to_string(::getpid());
    name += names.separator;
    name += std::to_string(counter++);
    return name;
}

// O_TMPFILE refusals that mean the file system cannot make unnamed files.
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

int OpenThroughSeam(const std::string& path, int flags, unsigned mode) {
    return sys::Active().open(path.c_str(), flags, static_cast<mode_t>(mode));
}

}  // namespace

NewFile::NewFile(const std::string& target, const SiblingNames& names, unsigned mode,
                 Unnamed unnamed, const OpenFunction& openFile)
    : target_(target), name_(FreshName(target, names)) {
    const OpenFunction seam = OpenThroughSeam;
    const OpenFunction& open = openFile ? openFile : seam;
    if (unnamed == Unnamed::First) {
        fd_ = open(FolderOf(target), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        // Other errors, such as a folder without write permission, end the attempt here with errno
        // kept for the caller.
        if (fd_ >= 0 || !NoUnnamedFiles(errno)) return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // O_EXCL refuses a name that exists, a symbolic link included, so another's file is not
        // opened or cut; the loop then tries a fresh name.
        fd_ = open(name_, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            named_ = true;
            return;
        }
        if (errno != EEXIST) return;
        name_ = FreshName(target, names);
    }
}

NewFile::~NewFile() {
    // Closing the last descriptor of a file still without a name makes it disappear, so only a
    // named one needs unlink.
    if (fd_ >= 0) ::close(fd_);
    if (named_) ::unlink(name_.c_str());
}

bool NewFile::LinkDescriptorAs(const std::string& name) {
    if (sys::Active().linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    // The second way would meet the same existing name, so there is no point in trying it.
    if (errno == EEXIST) return false;
    // Without CAP_DAC_READ_SEARCH the descriptor is linked through /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return sys::Active().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                AT_SYMLINK_FOLLOW) == 0;
}

bool NewFile::LinkAsTarget() {
    if (!named_) return LinkDescriptorAs(target_);
    // The temporary name stays ours and goes with this object.
    if (sys::Active().link(name_.c_str(), target_.c_str()) == 0) return true;
    // A file system without hard links.
    if (errno == EEXIST || sys::Active().rename(name_.c_str(), target_.c_str()) != 0) return false;
    named_ = false;
    return true;
}

bool NewFile::ReplaceTarget() {
    if (!named_) {
        // rename works on names, not descriptors. Should it fail afterwards, named_ is already set
        // and the destructor removes the link made here.
        if (!LinkDescriptorAs(name_)) return false;
        named_ = true;
    }
    if (sys::Active().rename(name_.c_str(), target_.c_str()) != 0) return false;
    named_ = false;
    return true;
}

bool NewFile::Close() {
    // The descriptor is released even when close reports an error.
    const int fd = Release();
    // A descriptor already closed or released counts as success.
    return fd < 0 || sys::Active().close(fd) == 0;
}

int NewFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace file_replace
