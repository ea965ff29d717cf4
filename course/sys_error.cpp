/*
 * Maps the errno values listed here to fixed Russian phrases for messages. The number is a
 * parameter and errno itself is not read, so a caller must save it before another call can change
 * it.
 */
#include "course/sys_error.h"

#include <cerrno>
#include <cstring>

namespace course {

std::string SystemErrorText(int errorNumber) {
    switch (errorNumber) {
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
            return "носитель доступен только для чтения";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "исчерпана дисковая квота";
        case EFBIG:
            return "файл слишком велик";
        case EIO:
            return "ошибка ввода-вывода";
        // The limits of the process and of the whole system share one text.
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
        case EXDEV:
            return "файлы лежат на разных дисках";
        case EINVAL:
            return "недопустимая операция для этого файла";
        // The number is included so that an unlisted error can still be identified; the strerror
        // text follows the process locale and may not be Russian.
        default:
            return std::string("системная ошибка ") + std::to_string(errorNumber) + " (" +
                   std::strerror(errorNumber) + ")";
    }
}

}  // namespace course
