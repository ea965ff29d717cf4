#pragma once

#include <sys/types.h>

#include <string>

namespace quiz {

// The bytes of the file at `path`, a file that a user or another file names. It is opened
// without blocking and checked on the open descriptor to be a regular file before anything is
// read, so a FIFO or a device is refused at once and never stalls the caller. Throws
// QuestionFileError:
//  - "Cannot open file "<full path>". <reason>" when it cannot be opened or read, a folder
//    included;
//  - "Файл «<full path>» не является обычным файлом" for a FIFO, a device or a socket;
//  - "Файл «<full path>» слишком велик для <what>: <n> МБ" when it holds more than `maxBytes`.
std::string ReadRegularFile(const std::string& path, off_t maxBytes, const std::string& what);

}  // namespace quiz
