#include "file_replace/regular_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "file_replace/system_calls.h"

namespace file_replace {
namespace {

OpenedFile Refused(FileProblem problem, int error = 0, std::uint64_t size = 0) {
    OpenedFile refused;
    refused.problem = problem;
    refused.error = error;
    refused.size = size;
    return refused;
}

// What the status of a path or of an open file says against reading it; None for a fit file.
FileProblem Unfit(const struct stat& status, std::uint64_t maxBytes) {
    if (S_ISDIR(status.st_mode)) return FileProblem::Folder;
    if (!S_ISREG(status.st_mode)) return FileProblem::NotRegular;
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) return FileProblem::TooLarge;
    return FileProblem::None;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path, std::uint64_t maxBytes, int flags,
                           const OpenFunction& openFile) {
    struct stat status {};
    // A device is never opened, whatever its open would do. A path whose status cannot be read
    // is left to the open, which says why.
    if (sys::Active().stat(path.c_str(), &status) == 0) {
        if (const FileProblem problem = Unfit(status, maxBytes); problem != FileProblem::None)
            return Refused(problem, 0, static_cast<std::uint64_t>(status.st_size));
    }
    // The file may have been swapped since: the open cannot wait on what it finds now, and the
    // check is made again on what was opened.
    const int openFlags = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor file(openFile ? openFile(path, openFlags, 0)
                             : sys::Active().open(path.c_str(), openFlags, 0));
    if (!file.IsOpen()) {
        const int error = errno;
        return error == EISDIR ? Refused(FileProblem::Folder) : Refused(FileProblem::System, error);
    }
    if (sys::Active().fstat(file.Get(), &status) != 0) return Refused(FileProblem::System, errno);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (const FileProblem problem = Unfit(status, maxBytes); problem != FileProblem::None)
        return Refused(problem, 0, size);
    OpenedFile opened;
    opened.file = std::move(file);
    opened.size = size;
    return opened;
}

FileBytes ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    OpenedFile opened = OpenRegularFile(path, maxBytes);
    FileBytes read;
    read.problem = opened.problem;
    read.error = opened.error;
    read.size = opened.size;
    if (opened.problem != FileProblem::None) return read;
    read.bytes.reserve(static_cast<std::size_t>(opened.size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = sys::Active().pread(opened.file.Get(), buffer, sizeof buffer,
                                                static_cast<off_t>(read.bytes.size()));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            read.problem = FileProblem::System;
            read.error = errno;
            break;
        }
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        // One still growing while it is read.
        if (read.bytes.size() > maxBytes) {
            read.problem = FileProblem::Grew;
            break;
        }
    }
    if (read.problem != FileProblem::None) read.bytes.clear();
    return read;
}

}  // namespace file_replace
