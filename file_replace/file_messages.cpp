#include "file_replace/file_messages.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace file_replace {
namespace {

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " МБ"; }

}  // namespace

std::string SystemErrorText(int error) {
    switch (error) {
        case EACCES:
            return "нет доступа";
        case EPERM:
            return "операция запрещена";
        case ENOENT:
            return "нет такого файла или папки";
        case ENOTDIR:
            return "часть пути не является папкой";
        case EISDIR:
            return "это папка, а не файл";
        case EROFS:
            return "диск доступен только для чтения";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "превышена дисковая квота";
        case EFBIG:
            return "файл слишком велик";
        case EIO:
            return "ошибка ввода-вывода";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENAMETOOLONG:
            return "слишком длинное имя файла";
        case ELOOP:
            return "слишком много символических ссылок в пути";
        case EBUSY:
        case ETXTBSY:
            return "файл занят";
        case EEXIST:
            return "файл уже существует";
        case ENOLCK:
            return "система не может заблокировать файл";
        case EOPNOTSUPP:
            return "операция не поддерживается";
        case EXDEV:
            return "файлы лежат на разных дисках";
        case EINVAL:
            return "недопустимая операция для этого файла";
        case ENOMEM:
            return "не хватает памяти";
        case ENXIO:
        case ENODEV:
            return "нет такого устройства";
        case ETIMEDOUT:
            return "истекло время ожидания";
        case EAGAIN:
            return "файл временно недоступен";
        case EINTR:
            return "операция прервана";
        default:
            return "системная ошибка " + std::to_string(error);
    }
}

std::string SystemReason(int error) {
    std::string text = SystemErrorText(error);
    // The table's texts begin with a Cyrillic letter or a digit. In UTF-8 "а"–"п" are D0 B0–BF,
    // "р"–"я" D1 80–8F; their capitals are D0 90–AF.
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto next = static_cast<unsigned char>(text[1]);
    if (lead == 0xD0 && next >= 0xB0) {
        text[1] = static_cast<char>(next - 0x20);
    } else if (lead == 0xD1 && next >= 0x80 && next <= 0x8F) {
        text[0] = static_cast<char>(0xD0);
        text[1] = static_cast<char>(next + 0x20);
    }
    return text;
}

std::string FullPath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

std::string CannotOpenFileMessage(const std::string& path, int error) {
    return CannotOpenFileMessage(path, SystemReason(error));
}

std::string CannotOpenFileMessage(const std::string& path, const std::string& reason) {
    return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}

std::string CannotCreateFileMessage(const std::string& path, int error) {
    return "Cannot create file \"" + FullPath(path) + "\". " + SystemReason(error);
}

std::string ReadRefusal(const std::string& path, const FileBytes& read, std::uint64_t maxBytes,
                        const std::string& what) {
    const std::string tooLarge = "Файл «" + FullPath(path) + "» слишком велик для " + what + ": ";
    switch (read.problem) {
        case FileProblem::None:
            return {};
        case FileProblem::System:
            return CannotOpenFileMessage(path, read.error);
        case FileProblem::Folder:
            return CannotOpenFileMessage(path, EISDIR);
        case FileProblem::NotRegular:
            return "Файл «" + FullPath(path) + "» не является обычным файлом";
        case FileProblem::TooLarge:
            // A file picked by mistake (a film, a disk image) is refused before it fills the
            // memory.
            return tooLarge + Megabytes(read.size);
        case FileProblem::Grew:
            return tooLarge + "больше " + Megabytes(maxBytes);
    }
    return {};
}

}  // namespace file_replace
