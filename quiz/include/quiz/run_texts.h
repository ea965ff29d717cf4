#pragma once

#include <string>
#include <string_view>

namespace quiz {

// The word for points after a total of 0 or more: "  балл", "  балла" or "  баллов".
std::string ScoreWord(int total);

// A clock field (minutes or seconds): two digits below 10 ("07"), plain decimal from 10 on.
std::string ClockField(int value);

// The test duration in minutes as typed: blanks around it, a sign, decimals with the locale's
// separator. Fails with "'<text>' is not a valid floating point value".
double DurationMinutes(const std::string& text, std::string_view decimal_separator);

// Where a window of `inner_size` starts when centred over one at `outer_origin` of `outer_size`:
// outer_origin + outer_size / 2 - inner_size / 2, a half going to the even neighbour.
int CentredOrigin(int outer_origin, int outer_size, int inner_size);

}  // namespace quiz
