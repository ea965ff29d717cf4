#pragma once

#include <string>
#include <string_view>

namespace text_case {

// Lower-cases UTF-8 text by the rules of the user's locale, for every alphabet Qt knows.
std::string lower(std::string_view utf8);

}  // namespace text_case
