#pragma once

#include <string>

#include "course/table.h"

// A file written whole beside another one and then put in its place. Where the file system
// allows it, the file has no name until then (O_TMPFILE), so that a crash leaves nothing
// behind; elsewhere it is named `<target><purpose><pid>-<n>`, and RemoveLeftovers takes away
// those whose process is gone.
namespace course::newfile {

class NewFile {
public:
    // Makes the file in the folder of `target`; Fd() < 0 with errno set when that failed.
    // `purpose` is a name part such as ".pack-".
    NewFile(const OpenFunction& openFile, const std::string& target, const char* purpose,
            unsigned mode);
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
    // Puts the file in the place of `target` in one step; false with errno set.
    bool ReplaceTarget();
    // The descriptor, which the caller now closes.
    int Release();

private:
    // Names an unnamed file `name_`; false with errno set.
    bool GiveName();

    std::string target_;
    std::string name_;
    int fd_ = -1;
    bool named_ = false;
    bool placed_ = false;
};

// Removes the files of the patterns above beside `target` whose process is no longer running.
void RemoveLeftovers(const std::string& target);

}  // namespace course::newfile
