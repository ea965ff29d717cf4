#pragma once

#include <string>

#include "course/table.h"
#include "file_replace/new_file.h"

// A course table made where none is yet.
namespace course {

// The name of a new table's file beside the table, before it takes the table's.
inline constexpr file_replace::SiblingNames kNewTableNames{"", ".new-", '-'};

// Writes an empty table of CourseFields() and links it in as `path`; a table that another copy
// created meanwhile is kept, and readers never see a half-written file. Only where a table can
// be written: a missing table in a folder that cannot be (a share mounted read-only, an
// installed course) is reported missing, and the folder is left as it is. Throws TableError.
void CreateMissingTable(const OpenFunction& openFile, const std::string& path);

}  // namespace course
