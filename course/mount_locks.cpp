#include "course/mount_locks.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace course {
namespace {

// FUSE file systems whose servers hold the locks of all their clients: GlusterFS's client hands
// flock and fcntl locks to its locks translator on the bricks, ceph-fuse to the metadata server.
// Any other FUSE type (sshfs, smbnetfs, rclone, s3fs, …) leaves them to the kernel of each
// machine, which is what FUSE does for a file system that implements no lock calls.
constexpr std::array<std::string_view, 2> kFuseTypesWithServerLocks{"fuse.glusterfs",
                                                                    "fuse.ceph-fuse"};
// FUSE types known to keep locks on the machine; the others are only not known to pass them on.
constexpr std::array<std::string_view, 5> kFuseTypesWithoutServerLocks{
    "fuse.sshfs", "fuse.smbnetfs", "fuse.rclone", "fuse.s3fs", "fuse.gvfsd-fuse"};

bool Listed(const auto& list, std::string_view type) {
    return std::ranges::find(list, type) != list.end();
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The kernel writes a blank, tab, newline and backslash of a name as \040, \011, \012, \134.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool ParseNumber(std::string_view text, std::uint32_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<MountEntry> ParseLine(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    // id parent major:minor root mount-point options [optional fields…] - type source options
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size()) return std::nullopt;
    const std::vector<std::string_view> device = Split(fields[2], ':');
    MountEntry entry;
    if (device.size() != 2 || !ParseNumber(device[0], entry.major) ||
        !ParseNumber(device[1], entry.minor) || !fields[4].starts_with('/')) {
        return std::nullopt;
    }
    entry.mountPoint = Unescaped(fields[4]);
    entry.mountOptions = fields[5];
    entry.type = Unescaped(fields[dash + 1]);
    entry.source = Unescaped(fields[dash + 2]);
    entry.superOptions = fields[dash + 3];
    return entry;
}

bool Holds(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/") return path.starts_with('/');
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The options of the mount and of its file system, in turn.
std::vector<std::string_view> Options(const MountEntry& entry) {
    std::vector<std::string_view> options = Split(entry.mountOptions, ',');
    for (std::string_view option : Split(entry.superOptions, ',')) options.push_back(option);
    return options;
}

bool HasOption(const MountEntry& entry, std::string_view name) {
    for (std::string_view option : Options(entry)) {
        if (option == name) return true;
    }
    return false;
}

// The value of NAME=value; nullopt without such an option.
std::optional<std::string_view> OptionValue(const MountEntry& entry, std::string_view name) {
    for (std::string_view option : Options(entry)) {
        if (option.size() > name.size() && option.starts_with(name) && option[name.size()] == '=')
            return option.substr(name.size() + 1);
    }
    return std::nullopt;
}

bool Nfs(std::string_view type) { return type == "nfs" || type == "nfs4"; }
bool Smb(std::string_view type) { return type == "cifs" || type == "smb3"; }
bool Fuse(std::string_view type) { return type == "fuse" || type.starts_with("fuse."); }

bool NetworkOrFuse(std::int64_t fileSystemType) {
    switch (static_cast<std::uint32_t>(fileSystemType)) {
        case NFS_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
        case FUSE_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> SystemMountInfo() {
    std::ifstream file("/proc/self/mountinfo");
    if (!file) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return text;
}

std::optional<PathFacts> SystemPathFacts(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    struct statfs fileSystem {};
    struct stat info {};
    if (!real || ::statfs(real.get(), &fileSystem) != 0 || ::stat(real.get(), &info) != 0) {
        return std::nullopt;
    }
    return PathFacts{real.get(),
                     static_cast<std::int64_t>(fileSystem.f_type),
                     {::major(info.st_dev), ::minor(info.st_dev)}};
}

const std::string kSingleWriterHint =
    " Если таблицу меняет только эта копия программы, запустите её с параметром "
    "--single-writer.";

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> entries;
    for (std::string_view line : Split(text, '\n')) {
        if (std::optional<MountEntry> entry = ParseLine(line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

const MountEntry* MountOf(const std::vector<MountEntry>& mounts, std::string_view realPath,
                          std::optional<DeviceNumber> device) {
    const MountEntry* best = nullptr;
    bool bestOnDevice = false;
    for (const MountEntry& entry : mounts) {
        if (!Holds(entry.mountPoint, realPath)) continue;
        const bool onDevice =
            device && entry.major == device->major && entry.minor == device->minor;
        if (best != nullptr) {
            if (bestOnDevice && !onDevice) continue;
            if (onDevice == bestOnDevice && entry.mountPoint.size() < best->mountPoint.size())
                continue;
        }
        best = &entry;
        bestOnDevice = onDevice;
    }
    return best;
}

std::optional<LocalLocks> LocalLocksOf(const MountEntry& entry) {
    if (Nfs(entry.type)) {
        if (HasOption(entry, "nolock")) return LocalLocks{entry.type, "nolock"};
        const std::optional<std::string_view> local = OptionValue(entry, "local_lock");
        if (local && (*local == "flock" || *local == "posix" || *local == "all"))
            return LocalLocks{entry.type, "local_lock=" + std::string(*local)};
        return std::nullopt;
    }
    if (Smb(entry.type)) {
        if (HasOption(entry, "nobrl")) return LocalLocks{entry.type, "nobrl"};
        return std::nullopt;
    }
    if (Fuse(entry.type) && !Listed(kFuseTypesWithServerLocks, entry.type))
        return LocalLocks{entry.type, ""};
    return std::nullopt;
}

std::string LocalLocksReason(const LocalLocks& locks, const std::string& folder) {
    const bool slash = folder.size() > 1 && folder.ends_with('/');
    const std::string quoted = "«" + folder.substr(0, folder.size() - (slash ? 1 : 0)) + "»";
    const std::string clash = "изменения таблицы могли бы затереть чужие.";
    std::string reason;
    if (Fuse(locks.type)) {
        reason = "Папка " + quoted + " подключена через FUSE как " + locks.type + ": ";
        reason += Listed(kFuseTypesWithoutServerLocks, locks.type)
                      ? "эта файловая система не передаёт блокировки серверу, и " + clash
                      : "неизвестно, передаёт ли эта файловая система блокировки серверу, а без "
                        "них " +
                            clash;
    } else {
        const std::string protocol = Nfs(locks.type) ? "NFS" : "SMB";
        std::string which = "блокировки";
        if (locks.option == "local_lock=flock") which = "блокировки файла целиком (flock)";
        if (locks.option == "local_lock=posix") which = "блокировки записей (fcntl)";
        const std::string shownAs =
            locks.option == "local_lock=all" ? " (так ядро показывает и nolock)" : "";
        reason = "Папка " + quoted + " подключена по " + protocol + " с параметром " +
                 locks.option + shownAs + ": " + which + " не доходят до сервера, и " + clash;
    }
    return reason + kSingleWriterHint;
}

MountSources& ActiveMountSources() {
    static MountSources sources{SystemMountInfo, SystemPathFacts};
    return sources;
}

std::optional<LocalLocks> LocalLocksAt(const std::string& path) {
    const MountSources& sources = ActiveMountSources();
    const std::optional<PathFacts> facts = sources.pathFacts(path);
    if (!facts || !NetworkOrFuse(facts->fileSystemType)) return std::nullopt;
    const bool fuse = static_cast<std::uint32_t>(facts->fileSystemType) == FUSE_SUPER_MAGIC;
    const std::optional<LocalLocks> unknown =
        fuse ? std::optional<LocalLocks>(LocalLocks{"fuse", ""}) : std::nullopt;
    const std::optional<std::string> text = sources.mountInfo();
    if (!text) return unknown;
    const std::vector<MountEntry> mounts = ParseMountInfo(*text);
    const MountEntry* entry = MountOf(mounts, facts->realPath, facts->device);
    // A FUSE file system that the table shows as another (a mount of another namespace) is
    // taken for one of an unknown type.
    if (entry == nullptr || (fuse && !entry->type.starts_with("fuse"))) return unknown;
    return LocalLocksOf(*entry);
}

}  // namespace course
