#pragma once

#include <string>
#include <string_view>

#include "course/dbf_format.h"

// The text of one field of a record, between the file's bytes and UTF-8.
namespace course::field {

// The field's bytes in `record`, trimmed of trailing blanks and control characters, a numeric
// field also of its leading blanks; empty for an empty record.
std::string_view Raw(const dbf::Layout& layout, std::string_view record, int index);
// As Raw, in UTF-8.
std::string Text(const dbf::Layout& layout, std::string_view record, int index);
// The bytes that store `text` in the field, padded to its width. Throws TableError for a text
// the code page cannot hold or the field cannot take.
std::string Encode(const dbf::Layout& layout, int index, const std::string& text);

}  // namespace course::field
