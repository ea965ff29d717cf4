#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "course/tests/dbf_fixture.h"

// A small course folder "Info" in a scratch folder: a course table of three theory rows, three
// pages that refer to each other and to a picture, and one question file with a picture. As
// written it has nothing wrong; a test breaks one thing before writing it.
namespace check::testing {

class CourseFolder {
public:
    CourseFolder();

    std::filesystem::path Root() const;  // the folder "Info"
    std::filesystem::path File(const std::string& name) const;

    // Writes the folder; a later write of a file replaces it.
    void Write() const;
    void WriteFile(const std::string& name, const std::string& bytes) const;

    // The table's fields and theory records (text as CP866 bytes).
    std::vector<course::testing::RawField> fields;
    std::vector<course::testing::RawRecord> records;
    course::testing::RawTableOptions tableOptions;
    // Lines of the question file tests/T.txt, UTF-8, written in Windows-1251.
    std::vector<std::string> questionLines;

private:
    course::testing::ScratchFolder scratch_;
};

// CP866 bytes of a UTF-8 text.
std::string Cp866(const std::string& utf8);

}  // namespace check::testing
