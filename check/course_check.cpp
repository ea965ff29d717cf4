#include "check/course_check.h"

#include <system_error>
#include <vector>

#include "check/folder_files.h"
#include "check/page_check.h"
#include "check/question_check.h"
#include "check/table_check.h"
#include "check/text_scan.h"

namespace check {
namespace {

std::filesystem::path Absolute(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
    // "/a/b/../c/" normalizes to "/a/c/", whose last name is empty; its parent is "/a/c".
    if (!path.has_filename()) path = path.parent_path();  // a trailing separator
    return path;
}

}  // namespace

Findings CheckCourseFolder(const std::filesystem::path& folder) {
    const std::filesystem::path root = Absolute(folder);
    Findings findings;
    const std::vector<std::filesystem::path> files = ListCourseFiles(root, findings);
    CheckCourseTable(root, findings);
    CheckPages(root, files, findings);
    CheckQuestionFiles(root, findings);
    return findings;
}

int RunCourseCheck(const std::filesystem::path& folder, std::ostream& out) {
    const std::filesystem::path root = Absolute(folder);
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        out << "Папки курса «" << PrintableText(root.string()) << "» нет.\n";
        return 2;
    }
    const Findings findings = CheckCourseFolder(root);
    for (const Finding& finding : findings) out << PrintableText(FormatFinding(finding)) << '\n';
    const std::string name = PrintableText(root.string());
    if (findings.empty()) {
        out << "Папка курса «" << name << "» в порядке.\n";
        return 0;
    }
    out << "Папка курса «" << name << "»: замечаний — " << findings.size() << ".\n";
    return 1;
}

}  // namespace check
