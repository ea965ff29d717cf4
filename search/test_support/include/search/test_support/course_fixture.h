#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

// A small course in Russian, "Info" in a scratch folder: a course table with pages in all four
// sections and a web address, pages in UTF-8 and one in Windows-1251 that declares no charset,
// a page reached only by a link, text in a script and a comment, a word cut by a tag.
namespace search::test_support {

class SearchCourse {
public:
    SearchCourse();

    std::filesystem::path Root() const;  // the folder "Info"
    // Writes `bytes` to the file, its time of change a second later than before.
    void Rewrite(const std::string& name, const std::string& bytes) const;

    // Gives the node of the theory section in that row another title, in the course table.
    void RenameTheoryNode(std::size_t row, const std::string& title);

private:
    void WriteFile(const std::string& name, const std::string& bytes) const;

    file_replace::test_support::ScratchFolder scratch_;
    std::vector<course::test_support::RawRecord> rows_;
};

// A page in UTF-8 that says so, with a style sheet in its head.
std::string Utf8Page(const std::string& title, const std::string& body);

}  // namespace search::test_support
