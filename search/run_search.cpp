#include "search/run_search.h"

#include <system_error>

#include "check/folder_files.h"
#include "course/table.h"
#include "search/course_search.h"

namespace search {
namespace {

// Enough for anyone reading a terminal.
constexpr std::size_t kPrintedResults = 100;

}  // namespace

int RunCourseSearch(const std::filesystem::path& folder, std::string_view words,
                    std::ostream& out) {
    std::error_code error;
    std::filesystem::path root = std::filesystem::absolute(folder, error).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    if (!std::filesystem::is_directory(root, error)) {
        out << "Папки курса «" << root.string() << "» нет.\n";
        return 2;
    }
    std::vector<SearchResult> results;
    try {
        CourseSearch course(root);
        results = course.Search(words, kPrintedResults);
    } catch (const course::TableError& failure) {
        out << failure.what() << '\n';
        return 2;
    }
    if (results.empty()) {
        out << "Ничего не найдено.\n";
        return 1;
    }
    int number = 0;
    for (const SearchResult& result : results) {
        out << ++number << ". " << result.title << '\n';
        if (!result.place.empty()) out << "   " << result.place << '\n';
        out << "   " << check::NameInFolder(root, result.file) << '\n';
        out << "   " << PlainText(result.snippet) << '\n';
    }
    out << "Найдено страниц: " << results.size() << '\n';
    return 0;
}

}  // namespace search
