#pragma once

#include <string>

#include "file_replace/file_messages.h"

namespace quiz {

// The file messages and the system's reasons of the question files; see file_replace.
using file_replace::CannotCreateFileMessage;
using file_replace::CannotOpenFileMessage;
using file_replace::FullPath;
using file_replace::SystemReason;

// `text` in «», cut after 40 characters; "пустая строка" for an empty text.
std::string Quoted(const std::string& text);

}  // namespace quiz
