#include "course/tests/fake_mount.h"

#include <linux/magic.h>

#include <filesystem>

namespace course::testing {
namespace {

constexpr DeviceNumber kRoot{8, 1};
constexpr DeviceNumber kFolder{0, 77};

std::int64_t MagicOf(const std::string& type) {
    if (type.starts_with("nfs")) return NFS_SUPER_MAGIC;
    if (type == "cifs") return CIFS_SUPER_MAGIC;
    if (type == "smb3") return SMB2_SUPER_MAGIC;
    if (type.starts_with("fuse")) return FUSE_SUPER_MAGIC;
    return EXT4_SUPER_MAGIC;
}

// The kernel's escapes of a mount point: a blank as \040, a backslash as \134.
std::string Escaped(const std::string& path) {
    std::string text;
    for (char c : path) {
        if (c == ' ') {
            text += "\\040";
        } else if (c == '\\') {
            text += "\\134";
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace

FakeMount::FakeMount(const std::string& folder, const std::string& type, const std::string& options)
    : saved_(ActiveMountSources()) {
    std::string mountPoint = std::filesystem::weakly_canonical(folder).string();
    while (mountPoint.size() > 1 && mountPoint.ends_with('/')) mountPoint.pop_back();
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
        "95 22 0:77 / " +
        Escaped(mountPoint) + " rw,relatime shared:60 - " + type + " server:/export " + options +
        "\n";
    const std::int64_t magic = MagicOf(type);
    ActiveMountSources().mountInfo = [table] { return table; };
    ActiveMountSources().pathFacts = [mountPoint, magic](const std::string& path) {
        const std::string real = std::filesystem::weakly_canonical(path).string();
        const bool inside = real == mountPoint || real.starts_with(mountPoint + "/");
        return std::optional<PathFacts>(
            PathFacts{real, inside ? magic : EXT4_SUPER_MAGIC, inside ? kFolder : kRoot});
    };
}

FakeMount::~FakeMount() { ActiveMountSources() = saved_; }

}  // namespace course::testing
