#include "search/course_pages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "check/folder_files.h"
#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"

namespace search {
namespace {

const std::array<const std::string*, 4> kSections{&course::kTheory, &course::kLab, &course::kStand,
                                                  &course::kLinks};

std::string PlaceOf(const course::ContentsTree& tree, int index) {
    std::vector<const std::string*> titles;
    for (int node = index; node >= 0; node = tree.Parent(node)) titles.push_back(&tree.Title(node));
    std::string place;
    for (auto title = titles.rbegin(); title != titles.rend(); ++title) {
        if (!place.empty()) place += " › ";
        place += **title;
    }
    return place;
}

}  // namespace

bool IsPageFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".html" || extension == ".htm";
}

std::vector<CoursePage> TablePages(const std::filesystem::path& folder) {
    course::Table table(check::OpenForReading);
    table.Open((folder / "table.dbf").string());
    std::filesystem::path normal = folder.lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    const std::string programDir = normal.parent_path().string() + "/";
    std::vector<CoursePage> pages;
    std::set<std::filesystem::path> seen;
    for (const std::string* key : kSections) {
        course::ContentsTree tree;
        try {
            course::FillContentsTree(table, *key, tree);
        } catch (const course::TreeError&) {
            // The tree keeps the nodes placed before the fault, as the window shows them.
        } catch (const course::TableError&) {
            continue;  // a table without this section's fields
        }
        for (int index = 0; index < static_cast<int>(tree.Count()); ++index) {
            const std::optional<std::string> address =
                table.Lookup("abs_ind", index, *key + "_Path");
            if (!address || address->empty() || course::IsWebAddress(*address) ||
                !course::StaysInsideFolder(*address))
                continue;
            const std::filesystem::path file =
                std::filesystem::path(course::JoinProgramPath(programDir, *address))
                    .lexically_normal();
            if (!IsPageFile(file) || !check::LiesInside(folder, file) || !seen.insert(file).second)
                continue;
            pages.push_back({file, tree.Title(index), PlaceOf(tree, index), *key, index});
        }
    }
    return pages;
}

std::vector<std::filesystem::path> LinkedPages(const std::filesystem::path& folder,
                                               const std::filesystem::path& from,
                                               const std::vector<std::string>& links) {
    std::vector<std::filesystem::path> files;
    for (const std::string& address : links) {
        if (!check::AddressScheme(address).empty()) continue;
        const std::string local =
            check::PercentDecoded(address.substr(0, address.find_first_of("?#")));
        if (local.empty() || local.front() == '/') continue;
        std::string relative = local;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path file = (from.parent_path() / relative).lexically_normal();
        if (IsPageFile(file) && check::LiesInside(folder, file) &&
            std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    return files;
}

}  // namespace search
