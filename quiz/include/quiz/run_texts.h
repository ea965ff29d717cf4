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
double DurationMinutes(const std::string& text, std::string_view decimalSeparator);

// Where a window of `innerSize` starts when centred over one at `outerOrigin` of `outerSize`:
// outerOrigin + outerSize / 2 - innerSize / 2, a half going to the even neighbour.
int CentredOrigin(int outerOrigin, int outerSize, int innerSize);

}  // namespace quiz
