/*
 * Holds the steps around replacing a file: finding the real target, judging whether it may be
 * replaced, copying its group and mode, writing whole buffers and syncing the folder. The stat of
 * the old file serves both the check and the copying of its attributes.
 */
#include "file_replace/replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "file_replace/system_calls.h"

namespace file_replace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string FileBehind(const std::string& path, std::error_code& error) {
    error.clear();
    struct stat entry {};
    // A path that lstat cannot read, such as a file not made yet, is returned unchanged with error
    // clear.
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return path;
    return std::filesystem::weakly_canonical(path, error).string();
}

Unfit CheckReplaceable(const struct stat& old) {
    if (S_ISDIR(old.st_mode)) return Unfit::Folder;
    if (!S_ISREG(old.st_mode)) return Unfit::NotRegular;
    if (old.st_nlink > 1) return Unfit::OtherNames;
    return Unfit::None;
}

std::optional<NotKept> KeepOwnerAndMode(int fd, const struct stat& old) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return NotKept{NotKept::What::Mode, errno};
    if (!S_ISREG(made.st_mode)) return std::nullopt;
    const bool root = ::geteuid() == 0;
    // An owner of -1 tells fchown to leave the owner alone, so other users change just the group,
    // and no call is made when nothing differs.
    if (((root && made.st_uid != old.st_uid) || made.st_gid != old.st_gid) &&
        ::fchown(fd, root ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
        return NotKept{NotKept::What::Owner, errno};
    }
    // After fchown, which clears the set-id bits.
    if (sys::Active().fchmod(fd, old.st_mode & 07777) != 0) {
        return NotKept{NotKept::What::Mode, errno};
    }
    return std::nullopt;
}

bool WriteAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    // pwrite may write less than asked: if 6 of 10 bytes go out, the next turn writes 4 at offset
    // + 6.
    while (done < size) {
        const ssize_t n =
            sys::Active().pwrite(fd, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero result sets no errno and makes no progress; without this branch the loop could
        // run forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace file_replace
