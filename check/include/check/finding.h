#pragma once

#include <string>
#include <vector>

namespace check {

// One thing wrong with a course folder: the file (relative to the folder), where in it (a line
// or a table row, in words; empty for the whole file) and what is wrong, in Russian.
struct Finding {
    std::string file;
    std::string place;
    std::string message;
};

using Findings = std::vector<Finding>;

// "file, place: message", or "file: message" when there is no place.
std::string FormatFinding(const Finding& finding);

// "строка N" for a line of a text file.
std::string LinePlace(int line);

}  // namespace check
