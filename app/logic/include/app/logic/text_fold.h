#pragma once

#include <string>
#include <string_view>

namespace logic {

// Lower-cases UTF-8 text: Latin, Greek and Cyrillic capitals (Ё and the letters of the other
// Cyrillic alphabets included) fold to their small letters. Bytes that are not valid UTF-8 are
// kept as they are.
std::string LowerCase(std::string_view utf8);

}  // namespace logic
