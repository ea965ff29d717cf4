// The reference of the course search's build: reading every page of the course folder and
// decoding it to UTF-8, as the index must at the least. Prints the milliseconds it took.
//   velorna_course_search_reference FOLDER

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "check/folder_files.h"
#include "course/page_file_limit.h"
#include "search/course_pages.h"
#include "search/page_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file() || !search::IsPageFile(entry.path())) continue;
        const check::FileBytes page = check::ReadBytes(entry.path(), course::kMaxPageFileBytes);
        if (page.bytes) bytes += search::DecodePage(*page.bytes).size();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
    return bytes > 0 ? 0 : 1;
}
