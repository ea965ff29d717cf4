#pragma once

#include <string>

#include "file_replace/regular_file.h"

// The Russian texts of file errors: the one table of the system's reasons, and the messages of
// the question and picture files.
namespace file_replace {

// A short Russian description of an errno value, in lower case, for within a sentence: "нет
// доступа". An errno the table does not hold is named by its number.
std::string SystemErrorText(int error);

// The same description as a sentence of its own: "Нет доступа".
std::string SystemReason(int error);

// The full path of `path` as the messages show it.
std::string FullPath(const std::string& path);

// "Cannot open file "<full path>". <reason>", the system's reason or one of the caller's.
std::string CannotOpenFileMessage(const std::string& path, int error);
std::string CannotOpenFileMessage(const std::string& path, const std::string& reason);

// "Cannot create file "<full path>". <reason>"
std::string CannotCreateFileMessage(const std::string& path, int error);

// Why `read` of the file at `path` was refused, for a file that is to be `what` ("файла
// вопросов", "картинки"); empty when it was not:
//  - "Cannot open file "<full path>". <reason>" when it cannot be opened or read, a folder
//    included;
//  - "Файл «<full path>» не является обычным файлом" for a FIFO, a device or a socket;
//  - "Файл «<full path>» слишком велик для <what>: <n> МБ" when it holds more than `maxBytes`.
std::string ReadRefusal(const std::string& path, const FileBytes& read, std::uint64_t maxBytes,
                        const std::string& what);

}  // namespace file_replace
