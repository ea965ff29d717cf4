/*
 * Opens a page file only if it is a regular file within the size limit, and turns each refusal
 * into an exception with the path and the reason. The same check runs twice, on the path before
 * opening and on the descriptor afterwards.
 */
#include "app/logic/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "course/sys_error.h"

namespace logic {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error("Не удалось открыть страницу «" + path + "»: " + why);
}

void checkStatus(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) refuse(path, "файл не является обычным файлом");
    // st_size is signed, hence the cast; a file of exactly the limit is accepted.
    if (static_cast<std::uint64_t>(status.st_size) > kMaxPageFileBytes) {
        refuse(path, "файл слишком велик для страницы (" + std::to_string(status.st_size) +
                         " байт, допускается не более " + std::to_string(kMaxPageFileBytes) + ")");
    }
}

}  // namespace

// A refusal throws before there is a descriptor to close.
void CheckPageFile(const std::string& path) { ::close(OpenPageFile(path)); }

int OpenPageFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) refuse(path, course::SystemErrorText(errno));
    checkStatus(path, status);
    // The file may have been swapped since; the open cannot wait on what it finds now, and the
    // check is made again on what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) refuse(path, course::SystemErrorText(errno));
    if (::fstat(fd, &status) != 0) {
        // errno is saved because close may overwrite it.
        const int statError = errno;
        ::close(fd);
        refuse(path, course::SystemErrorText(statError));
    }
    // The descriptor must be closed before the refusal travels on, since the caller never receives
    // it.
    try {
        checkStatus(path, status);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

}  // namespace logic
