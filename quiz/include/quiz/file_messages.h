#pragma once

#include <string>

namespace quiz {

// The system's reason for a failed file operation, in Russian.
std::string SystemReason(int error);

// The full path of `path` as the messages show it.
std::string FullPath(const std::string& path);

// "Cannot open file "<full path>". <reason>"
std::string CannotOpenFileMessage(const std::string& path, int error);

// "Cannot create file "<full path>". <reason>"
std::string CannotCreateFileMessage(const std::string& path, int error);

// `text` in «», cut after 40 characters; "пустая строка" for an empty text.
std::string Quoted(const std::string& text);

}  // namespace quiz
