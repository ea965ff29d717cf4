#pragma once

#include <fcntl.h>

#include <cstdint>
#include <string>

#include "file_replace/descriptor.h"
#include "file_replace/new_file.h"

// Opening a file that a user or another file names. It is opened without blocking and checked on
// the open descriptor to be a regular file of a bounded size before anything is read, so a FIFO
// or a device never stalls the caller and a sparse giant is refused before a byte is read. A
// path whose status already shows something else than a file or a folder is not opened at all.
namespace file_replace {

enum class FileProblem {
    None,
    System,      // the open, stat or read failed: `error` says why
    Folder,      // the path is a folder
    NotRegular,  // a FIFO, a device, a socket
    TooLarge,    // more than the bound: `size` bytes
    Grew,        // grew past the bound while it was read
};

struct OpenedFile {
    Descriptor file;  // open only when `problem` is None
    FileProblem problem = FileProblem::None;
    int error = 0;           // errno of a System problem
    std::uint64_t size = 0;  // the size the file's status gives
};

// Opens `path` with `flags` (O_RDONLY, O_RDWR; O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added)
// through `openFile`, by default the seam's open, and checks what was opened. A regular file of
// at most `maxBytes` comes back open, still without blocking.
OpenedFile OpenRegularFile(const std::string& path, std::uint64_t maxBytes, int flags = O_RDONLY,
                           const OpenFunction& openFile = {});

struct FileBytes {
    std::string bytes;  // the whole file when `problem` is None
    FileProblem problem = FileProblem::None;
    int error = 0;
    std::uint64_t size = 0;
};

// The bytes of the regular file at `path`, opened as OpenRegularFile does, read to its end.
FileBytes ReadRegularFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace file_replace
