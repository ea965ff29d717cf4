#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"

// A small course folder "Info" in a scratch folder: a course table of three theory rows, three
// pages that refer to each other and to a picture, and one question file with a picture. As
// written it has nothing wrong; a test breaks one thing before writing it.
namespace check::test_support {

class CourseFolder {
public:
    CourseFolder();

    std::filesystem::path Root() const;  // the folder "Info"
    std::filesystem::path File(const std::string& name) const;

    // Writes the folder; a later write of a file replaces it.
    void Write() const;
    void WriteFile(const std::string& name, const std::string& bytes) const;

    // The table's fields and theory records (text as CP866 bytes).
    std::vector<course::test_support::RawField> fields;
    std::vector<course::test_support::RawRecord> records;
    course::test_support::RawTableOptions tableOptions;
    // Lines of the question file tests/T.txt, UTF-8, written in Windows-1251.
    std::vector<std::string> questionLines;

private:
    file_replace::test_support::ScratchFolder scratch_;
};

// CP866 bytes of a UTF-8 text.
std::string Cp866(const std::string& utf8);

}  // namespace check::test_support
