#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "file_replace/new_file.h"
#include "file_replace/replace.h"
#include "file_replace/system_calls.h"
#include "quiz/cp1251.h"
#include "quiz/file_messages.h"
#include "quiz/question_file.h"
#include "quiz/regular_file.h"

namespace quiz {
namespace {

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

// The new files of saves beside the file they replace. They are named from the start, as they
// always were; what a killed save left is removed by the next save of the file.
constexpr file_replace::SiblingNames kSaving{".", ".saving.", '.'};

// Refuses to replace what a save must not put a new file in the place of.
void CheckReplaceable(const std::string& path, const struct stat& oldFile) {
    switch (file_replace::CheckReplaceable(oldFile)) {
        case file_replace::Unfit::None:
            return;
        case file_replace::Unfit::Folder:
            throw QuestionFileError(CannotCreateFileMessage(path, EISDIR));
        case file_replace::Unfit::NotRegular:
            throw QuestionFileError("Файл «" + FullPath(path) + "» не является обычным файлом");
        case file_replace::Unfit::OtherNames:
            throw QuestionFileError(
                "Файл «" + FullPath(path) +
                "» нельзя сохранить: у него есть другие имена (жёстких ссылок: " +
                std::to_string(oldFile.st_nlink) + "), а сохранённый файл заменил бы только " +
                "одно из них, и по остальным остались бы прежние вопросы. Оставьте файлу одно " +
                "имя и повторите");
    }
}

// Gives the new file the old one's owner (which only root can give), group and mode; 0 or the
// errno of a failed fchmod. A group that cannot be kept would lock the file's group out: that
// refuses the save.
int KeepOwnerAndMode(int fd, const struct stat& oldFile, const std::string& path) {
    const std::optional<file_replace::NotKept> notKept =
        file_replace::KeepOwnerAndMode(fd, oldFile);
    if (!notKept) return 0;
    if (notKept->what == file_replace::NotKept::What::Mode) return notKept->error;
    const bool root = ::geteuid() == 0;
    throw QuestionFileError("Файл «" + FullPath(path) + "» не сохранён: новый файл не может " +
                            "остаться за " + (root ? "владельцем и группой" : "группой") +
                            " прежнего (пользователь " + std::to_string(oldFile.st_uid) +
                            ", группа " + std::to_string(oldFile.st_gid) +
                            "): " + SystemReason(notKept->error));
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
    return SplitLines(
        DecodeWindows1251(ReadRegularFile(path, kMaxQuestionFileBytes, "файла вопросов")));
}

void SaveQuestionLines(const Lines& lines, const std::string& path) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += LineBytes(lines[i], i + 1);
        bytes += "\r\n";
    }

    // Through a link, the file it names is replaced, not the link.
    std::error_code ignored;
    std::string target = file_replace::FileBehind(path, ignored);
    if (target.empty()) target = path;
    struct stat oldFile {};
    const bool replacing = ::stat(target.c_str(), &oldFile) == 0;
    if (replacing) CheckReplaceable(path, oldFile);

    // Renaming over the old file would replace a file the user may not write.
    if (replacing && file_replace::sys::Active().access(target.c_str(), W_OK) != 0)
        throw QuestionFileError(CannotCreateFileMessage(path, errno));

    file_replace::RemoveLeftovers(target, {kSaving});
    file_replace::NewFile file(target, kSaving, 0666, file_replace::Unnamed::Never);
    if (file.Fd() < 0) throw QuestionFileError(CannotCreateFileMessage(path, errno));
    int error = replacing ? KeepOwnerAndMode(file.Fd(), oldFile, path) : 0;
    if (error == 0 && (!file_replace::WriteAt(file.Fd(), bytes.data(), bytes.size(), 0) ||
                       file_replace::sys::Active().fsync(file.Fd()) != 0))
        error = errno;
    if (!file.Close() && error == 0) error = errno;
    if (error == 0 && !file.ReplaceTarget()) error = errno;
    if (error != 0) throw QuestionFileError(CannotCreateFileMessage(path, error));
    file_replace::SyncFolderOf(target);
}

}  // namespace quiz
