#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// A file written whole beside another one and then put in its place, so that a failure at any
// point leaves the other file as it was. Where the file system allows it and the caller asks
// for it, the file has no name until then (O_TMPFILE), so that a crash leaves nothing behind;
// otherwise it is named after the target as SiblingNames says, and RemoveLeftovers takes away
// those whose process is gone.
namespace file_replace {

// Opens a file as POSIX open(2) does (a descriptor, or -1 with errno set).
using OpenFunction = std::function<int(const std::string& path, int flags, unsigned mode)>;

// The names of the new files beside a target: `<before><target's name><after><pid><separator><n>`,
// `table.dbf.pack-<pid>-<n>` or `.q.txt.saving.<pid>.<n>`.
struct SiblingNames {
    std::string_view before;
    std::string_view after;
    char separator;
};

enum class Unnamed { First, Never };

class NewFile {
public:
    // Makes the file, open for reading and writing, in the folder of `target`; Fd() < 0 with
    // errno set when that failed. Opens through `openFile`, by default the seam's open.
    NewFile(const std::string& target, const SiblingNames& names, unsigned mode, Unnamed unnamed,
            const OpenFunction& openFile = {});
    // A file that was not put in place is removed.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Fd() const { return fd_; }
    // The name the file has or gets on its way into place, for messages.
    const std::string& Name() const { return name_; }

    // Gives the file the name `target` when no file has it yet; false with errno set (EEXIST
    // when another file has the name).
    bool LinkAsTarget();
    // Puts the file in the place of `target` in one step; false with errno set. An unnamed file
    // must still be open.
    bool ReplaceTarget();
    // Closes the descriptor, so that a write error the close reports is seen before the file is
    // put in place; false with errno set.
    bool Close();
    // The descriptor, which the caller now closes.
    int Release();

private:
    // Links the open file to `name`, which must not exist yet; false with errno set.
    bool LinkDescriptorAs(const std::string& name);

    std::string target_;
    std::string name_;
    int fd_ = -1;
    bool named_ = false;  // the file has the temporary name `name_`, which goes with this object
};

// Removes the files named as one of `schemes` says beside `target` whose process is no longer
// running, in one pass over the folder. Nothing else is touched: no other name, no folder, no
// symbolic link.
void RemoveLeftovers(const std::string& target, std::initializer_list<SiblingNames> schemes);

}  // namespace file_replace
