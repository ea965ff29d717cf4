/*
 * Builds the text of a finding, leaving out an empty place with its comma.
 */
#include "check/finding.h"

namespace check {

std::string FormatFinding(const Finding& finding) {
    std::string text = finding.file;
    if (!finding.place.empty()) text += ", " + finding.place;
    return text + ": " + finding.message;
}

std::string LinePlace(int line) { return "строка " + std::to_string(line); }

}  // namespace check
