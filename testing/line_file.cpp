#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "testing/cp1251.h"
#include "testing/file_messages.h"
#include "testing/question_file.h"
#include "testing/regular_file.h"
#include "testing/system_calls.h"

namespace quiz {
namespace {

// Far beyond 50 questions of ten lines; a larger file is not a question file.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

// The bytes of a line as the file holds them; refuses what the file cannot hold.
std::string LineBytes(const std::string& line, std::size_t number) {
    const std::string where = "Строка " + std::to_string(number) + " не может быть записана";
    if (HasLineBreak(line)) throw QuestionFileError(where + ": в ней есть перевод строки");
    if (const std::optional<Unencodable> bad = FindUnencodable(line)) {
        if (bad->invalidUtf8) throw QuestionFileError(where + ": текст в ней испорчен");
        throw QuestionFileError(where + ": знака «" + bad->character +
                                "» нет в кодировке Windows-1251");
    }
    return EncodeWindows1251(line);
}

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = sys::Active().write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A new file beside `target`, readable as a new file would be; -1 with errno on failure.
int CreateSibling(const std::filesystem::path& target, std::filesystem::path& sibling) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += ".saving." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        sibling = folder / name;
        const int fd =
            sys::Active().open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool IsNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes what saves of `target` left behind when they were killed before their rename: the
// siblings CreateSibling names whose process is gone. Nothing else is touched.
void RemoveDeadSiblings(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + ".saving.";
    std::error_code error;
    std::filesystem::directory_iterator entry(FolderOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || !IsNumber(rest.substr(0, dot)) ||
            !IsNumber(rest.substr(dot + 1)))
            continue;
        pid_t pid = 0;
        if (std::from_chars(rest.data(), rest.data() + dot, pid).ec != std::errc() || pid <= 0)
            continue;
        std::error_code ignored;
        if (::kill(pid, 0) != 0 && errno == ESRCH && entry->is_regular_file(ignored) &&
            !entry->is_symlink(ignored))
            ::unlink(entry->path().c_str());
    }
}

// Refuses to replace what a save must not put a new file in the place of.
void CheckReplaceable(const std::string& path, const struct stat& old_file) {
    if (S_ISDIR(old_file.st_mode)) throw QuestionFileError(CannotCreateFileMessage(path, EISDIR));
    if (!S_ISREG(old_file.st_mode))
        throw QuestionFileError("Файл «" + FullPath(path) + "» не является обычным файлом");
    if (old_file.st_nlink > 1)
        throw QuestionFileError(
            "Файл «" + FullPath(path) + "» нельзя сохранить: у него есть другие имена (жёстких " +
            "ссылок: " + std::to_string(old_file.st_nlink) + "), а сохранённый файл заменил бы " +
            "только одно из них, и по остальным остались бы прежние вопросы. Оставьте файлу " +
            "одно имя и повторите");
}

// Gives the new file the old one's owner (which only root can give), group and mode; 0 or the
// errno of a failed fchmod. A group that cannot be kept would lock the file's group out: that
// refuses the save.
int KeepOwnerAndMode(int fd, const struct stat& old_file, const std::string& path) {
    const bool root = ::geteuid() == 0;
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    if (((root && made.st_uid != old_file.st_uid) || made.st_gid != old_file.st_gid) &&
        ::fchown(fd, root ? old_file.st_uid : static_cast<uid_t>(-1), old_file.st_gid) != 0)
        throw QuestionFileError("Файл «" + FullPath(path) + "» не сохранён: новый файл не может " +
                                "остаться за " + (root ? "владельцем и группой" : "группой") +
                                " прежнего (пользователь " + std::to_string(old_file.st_uid) +
                                ", группа " + std::to_string(old_file.st_gid) +
                                "): " + SystemReason(errno));
    // After fchown, which clears the set-id bits.
    return sys::Active().fchmod(fd, old_file.st_mode & 07777) != 0 ? errno : 0;
}

}  // namespace

Lines SplitLines(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '\r' && text[pos] != '\n') continue;
        lines.emplace_back(text.substr(start, pos - start));
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        start = pos + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

Lines LoadQuestionLines(const std::string& path) {
    return SplitLines(DecodeWindows1251(ReadRegularFile(path, kMaxFileBytes, "файла вопросов")));
}

void SaveQuestionLines(const Lines& lines, const std::string& path) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += LineBytes(lines[i], i + 1);
        bytes += "\r\n";
    }

    // Through a link, the file it names is replaced, not the link.
    std::error_code ignored;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(target, ignored))
        target = std::filesystem::weakly_canonical(target, ignored);
    if (target.empty()) target = path;
    struct stat old_file {};
    const bool replacing = ::stat(target.c_str(), &old_file) == 0;
    if (replacing) CheckReplaceable(path, old_file);

    // Renaming over the old file would replace a file the user may not write.
    if (replacing && sys::Active().access(target.c_str(), W_OK) != 0)
        throw QuestionFileError(CannotCreateFileMessage(path, errno));

    RemoveDeadSiblings(target);
    std::filesystem::path sibling;
    const int fd = CreateSibling(target, sibling);
    if (fd < 0) throw QuestionFileError(CannotCreateFileMessage(path, errno));
    int error = 0;
    try {
        if (replacing) error = KeepOwnerAndMode(fd, old_file, path);
    } catch (const QuestionFileError&) {
        sys::Active().close(fd);
        ::unlink(sibling.c_str());
        throw;
    }
    if (error == 0 && (!WriteAll(fd, bytes) || sys::Active().fsync(fd) != 0)) error = errno;
    if (sys::Active().close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && sys::Active().rename(sibling.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(sibling.c_str());
        throw QuestionFileError(CannotCreateFileMessage(path, error));
    }
    const int folder_fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
}

}  // namespace quiz
