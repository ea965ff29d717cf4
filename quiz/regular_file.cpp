#include "quiz/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "quiz/file_messages.h"
#include "quiz/question_file.h"

namespace quiz {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string Megabytes(off_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " МБ"; }

}  // namespace

std::string ReadRegularFile(const std::string& path, off_t maxBytes, const std::string& what) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) throw QuestionFileError(CannotOpenFileMessage(path, errno));
    struct stat entry {};
    if (::fstat(file.get(), &entry) != 0)
        throw QuestionFileError(CannotOpenFileMessage(path, errno));
    if (S_ISDIR(entry.st_mode)) throw QuestionFileError(CannotOpenFileMessage(path, EISDIR));
    if (!S_ISREG(entry.st_mode))
        throw QuestionFileError("Файл «" + FullPath(path) + "» не является обычным файлом");
    const std::string tooLarge = "Файл «" + FullPath(path) + "» слишком велик для " + what + ": ";
    // A file picked by mistake (a film, a disk image) is refused before it fills the memory.
    if (entry.st_size > maxBytes) throw QuestionFileError(tooLarge + Megabytes(entry.st_size));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(entry.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw QuestionFileError(CannotOpenFileMessage(path, errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // One still growing while it is read.
        if (bytes.size() > static_cast<std::size_t>(maxBytes))
            throw QuestionFileError(tooLarge + "больше " + Megabytes(maxBytes));
    }
    return bytes;
}

}  // namespace quiz
