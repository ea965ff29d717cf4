#include <sys/stat.h>

#include "quiz/question_file.h"

namespace quiz {

std::vector<int> FindMissingPictures(const TestTable& table) {
    std::vector<int> missing;
    for (int n = 1; n <= table.QuestionCount; ++n) {
        const std::string& picture = table.question(n).picture;
        // A folder, a FIFO or a device is no picture file, though it exists.
        struct stat entry {};
        if (!picture.empty() && (::stat(picture.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)))
            missing.push_back(n);
    }
    return missing;
}

std::string MissingPictureEntry(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode))
        return path + " (не является обычным файлом)";
    return path;
}

}  // namespace quiz
