#include "app/logic/course_folder_reads.h"

namespace logic {

std::optional<std::string> CourseFolderReads::Failed(const std::string& folder,
                                                     const std::string& error) {
    if (unreadable_) return std::nullopt;
    unreadable_ = true;
    std::string reason = error;
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return "Папка курса «" + folder + "» не читается (" + reason +
           "). Оглавление остаётся таким, каким было прочитано раньше; папка будет прочитана "
           "снова, когда вы выберете раздел.";
}

void CourseFolderReads::Succeeded() { unreadable_ = false; }

bool CourseFolderReads::Unreadable() const { return unreadable_; }

std::string UnreadableFolderNote(const std::string& folder) {
    return "Папка курса «" + folder + "» не читается: показано оглавление, прочитанное раньше";
}

}  // namespace logic
