#include "quiz/regular_file.h"

#include "file_replace/file_messages.h"
#include "file_replace/regular_file.h"
#include "quiz/question_file.h"

namespace quiz {

std::string ReadRegularFile(const std::string& path, off_t maxBytes, const std::string& what) {
    const auto bound = static_cast<std::uint64_t>(maxBytes);
    file_replace::FileBytes read = file_replace::ReadRegularFile(path, bound);
    if (read.problem != file_replace::FileProblem::None)
        throw QuestionFileError(file_replace::ReadRefusal(path, read, bound, what));
    return std::move(read.bytes);
}

}  // namespace quiz
