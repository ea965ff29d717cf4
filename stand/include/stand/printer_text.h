#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "codepage/code_pages.h"

namespace stand {

// The most characters one «Напечатать» sends.
inline constexpr std::size_t kMaxPrintedCharacters = 40;

// A text for the printer as bytes of a code page, or why it cannot be sent, in Russian.
struct PrinterBytes {
    std::string bytes;
    std::string error;  // empty when the bytes are good
};

PrinterBytes EncodeForPrinter(codepage::Id codePage, std::string_view utf8);

}  // namespace stand
