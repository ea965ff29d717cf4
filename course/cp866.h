#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace course {

// A text that cannot pass between UTF-8 and the table's code page. The message is Russian.
class TextEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// DOS Cyrillic code page 866 (the OEM code page the course table is stored in).
namespace cp866 {

std::string ToUtf8(std::string_view cp866Bytes);

// Throws TextEncodingError on text that is not valid UTF-8 or holds a character outside CP866.
std::string FromUtf8(std::string_view utf8);

}  // namespace cp866
}  // namespace course
