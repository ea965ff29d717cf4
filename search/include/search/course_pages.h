#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The pages of a course folder that the search reads.
namespace search {

// A page the course table names, or a page of the folder one of them links to.
struct CoursePage {
    std::filesystem::path file;  // normalised
    std::string title;           // the node's title; empty for a linked page
    std::string place;           // the node's place in the tree, "Порты › Регистры"
    std::string section;         // section key of the node; empty for a linked page
    int index = -1;              // the node's absolute index in its section's tree
};

// Every local HTML page the course table of `folder` (the Info folder) names, in all four
// sections, each file once: the first node that names it, sections in menu order. A table
// that cannot be read throws course::TableError; a section whose tree cannot be filled gives
// the nodes filled before the fault.
std::vector<CoursePage> TablePages(const std::filesystem::path& folder);

// The local HTML pages inside `folder` that the links of the page `from` lead to.
std::vector<std::filesystem::path> LinkedPages(const std::filesystem::path& folder,
                                               const std::filesystem::path& from,
                                               const std::vector<std::string>& links);

// Whether the file is named as an HTML page (.htm, .html, any case).
bool IsPageFile(const std::filesystem::path& file);

}  // namespace search
