#include "quiz/file_messages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quiz {

std::string SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return "Нет такого файла или папки";
        case EACCES:
        case EPERM:
            return "Отказано в доступе";
        case EISDIR:
            return "Это папка, а не файл";
        case ENOTDIR:
            return "Часть пути не является папкой";
        case ENOSPC:
            return "Недостаточно места на диске";
        case EDQUOT:
            return "Превышена дисковая квота";
        case EROFS:
            return "Диск доступен только для чтения";
        case ENAMETOOLONG:
            return "Слишком длинное имя файла";
        case EMFILE:
        case ENFILE:
            return "Открыто слишком много файлов";
        case EIO:
            return "Ошибка ввода-вывода";
        default:
            return std::strerror(error);
    }
}

std::string FullPath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

std::string CannotOpenFileMessage(const std::string& path, int error) {
    return "Cannot open file \"" + FullPath(path) + "\". " + SystemReason(error);
}

std::string CannotCreateFileMessage(const std::string& path, int error) {
    return "Cannot create file \"" + FullPath(path) + "\". " + SystemReason(error);
}

std::string Quoted(const std::string& text) {
    if (text.empty()) return "пустая строка";
    constexpr int kMaxCharacters = 40;
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool startsCharacter = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kMaxCharacters)
            return "«" + text.substr(0, pos) + "…»";
    }
    return "«" + text + "»";
}

}  // namespace quiz
