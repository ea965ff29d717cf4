#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "course/table.h"

namespace course {

// The integer a numeric field's text holds: blank is 0, a fraction is cut off; nullopt for text
// that is not a number or does not fit a long.
std::optional<long> ParseIntegerText(std::string_view text);

// The on-disk form of `text` for numeric field `field`: right-aligned in its width with its
// decimals; blank text gives a blank field. Throws TableError for text that is not a number or
// does not fit.
std::string FormatNumberField(std::string_view text, const FieldDef& field);

}  // namespace course
