#include "app/logic/page_file.h"

#include <stdexcept>

#include "file_replace/file_messages.h"
#include "file_replace/regular_file.h"

namespace logic {
namespace {

std::string Refusal(const file_replace::OpenedFile& opened) {
    switch (opened.problem) {
        case file_replace::FileProblem::Folder:
        case file_replace::FileProblem::NotRegular:
            return "файл не является обычным файлом";
        case file_replace::FileProblem::TooLarge:
        case file_replace::FileProblem::Grew:
            return "файл слишком велик для страницы (" + std::to_string(opened.size) +
                   " байт, допускается не более " + std::to_string(kMaxPageFileBytes) + ")";
        case file_replace::FileProblem::System:
        case file_replace::FileProblem::None:
            break;
    }
    return file_replace::SystemErrorText(opened.error);
}

}  // namespace

void CheckPageFile(const std::string& path) { OpenPageFile(path); }

file_replace::Descriptor OpenPageFile(const std::string& path) {
    file_replace::OpenedFile opened = file_replace::OpenRegularFile(path, kMaxPageFileBytes);
    if (opened.problem != file_replace::FileProblem::None)
        throw std::runtime_error("Не удалось открыть страницу «" + path + "»: " + Refusal(opened));
    return std::move(opened.file);
}

}  // namespace logic
