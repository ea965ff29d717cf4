#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

// What replacing a file needs besides the new file itself: which file a path leads to, whether
// that file may be replaced, keeping its owner, group and mode, and whole writes.
namespace file_replace {

// The folder part of `path` with its slash, or "." for a bare name.
std::string FolderOf(const std::string& path);

// The file a save of `path` replaces: through symbolic links, the file they lead to; otherwise,
// a link to nothing included, `path` itself. Empty with `error` set when a link cannot be
// followed.
std::string FileBehind(const std::string& path, std::error_code& error);

// Why a file must not be replaced by a new one.
enum class Unfit {
    None,
    Folder,
    NotRegular,  // a FIFO, a device, a socket
    OtherNames,  // more hard links: a new file would replace only one of its names
};

Unfit CheckReplaceable(const struct stat& old);

// What KeepOwnerAndMode could not keep, and the errno of the call that failed.
struct NotKept {
    enum class What { Owner, Mode } what;
    int error;
};

// Gives the new file `fd` the owner of the old file (which only root can give), its group and
// its mode, set-id bits and the bits the umask would cut included. A descriptor that is not a
// regular file is left as it is. A group that cannot be kept would lock the file's group out:
// callers refuse the replacement on any NotKept.
std::optional<NotKept> KeepOwnerAndMode(int fd, const struct stat& old);

// Writes all `size` bytes at `offset`; false with errno set on failure.
bool WriteAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

// Puts the folder's entry of `path` on disk after a rename; failures are ignored.
void SyncFolderOf(const std::string& path);

}  // namespace file_replace
