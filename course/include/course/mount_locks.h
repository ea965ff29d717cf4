#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which mount a folder lies on, and whether that mount keeps file locks on this machine instead
// of passing them to its server: read from the mount table (/proc/self/mountinfo) and statfs.
namespace course {

// One line of /proc/self/mountinfo, escapes (\040 for a blank and the like) decoded.
struct MountEntry {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string mountPoint;
    std::string type;  // "nfs4", "cifs", "fuse.sshfs", …
    std::string source;
    std::string mountOptions;  // per mount: "rw,relatime"
    std::string superOptions;  // of the file system: "rw,vers=3,…,local_lock=all"
};

// The lines that parse; a malformed line is left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

struct DeviceNumber {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

// The mount that holds REAL_PATH (absolute, without links): the longest mount point that is the
// path or one of its folders, the later line among equal ones (a mount over another, a bind
// mount). Lines of the device DEVICE (major, minor of st_dev) are preferred when it is given and
// any of them matches, which sees past a mount hidden under a later one. Null when none matches.
const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view realPath,
                          std::optional<DeviceNumber> device = std::nullopt);

// Why a mount keeps locks on this machine: its type, and the option that says so (empty for a
// FUSE type that passes no locks on, or of which it is not known that it does).
struct LocalLocks {
    std::string type;
    std::string option;
};

// Whether locks on ENTRY stay on this machine: NFS with local_lock=flock, posix or all (the
// kernel shows nolock so), CIFS and SMB3 with nobrl, and FUSE network file systems but those
// known to pass locks to their servers. Nullopt for any other mount.
std::optional<LocalLocks> LocalLocksOf(const MountEntry& entry);

// The Russian sentence that says why the table in FOLDER is read only on such a mount.
std::string LocalLocksReason(const LocalLocks& locks, const std::string& folder);

// What the check learns of a path from the system: its real path, statfs's f_type and the
// device of stat's st_dev.
struct PathFacts {
    std::string realPath;
    std::int64_t fileSystemType = 0;
    DeviceNumber device;
};

// Where the check reads the mount table and a path's facts: the system's own unless a test put
// others in. Each gives nullopt when it cannot read.
struct MountSources {
    std::function<std::optional<std::string>()> mountInfo;
    std::function<std::optional<PathFacts>(const std::string& path)> pathFacts;
};
MountSources& ActiveMountSources();

// Whether the mount that holds PATH (a file or folder that exists) keeps locks on this machine,
// from ActiveMountSources(). A path on a local file system is told by statfs alone. When the
// mount table cannot be read, or holds no line for the path, a FUSE file system counts as one
// that passes no locks on and any other as one that does.
std::optional<LocalLocks> LocalLocksAt(const std::string& path);

}  // namespace course
