#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "codepage/code_pages.h"

namespace course {

// A text that cannot pass between UTF-8 and the table's code page. The message is Russian.
class TextEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The single-byte code pages a course table may be stored in: DOS Cyrillic 866 (the OEM code
// page) and Windows-1251.
namespace codepage {

using ::codepage::Id;
using ::codepage::Name;

inline std::string ToUtf8(Id id, std::string_view bytes) { return ::codepage::Decode(id, bytes); }

// Throws TextEncodingError on text that is not valid UTF-8 or holds a character outside the
// code page.
std::string FromUtf8(Id id, std::string_view utf8);

}  // namespace codepage
}  // namespace course
