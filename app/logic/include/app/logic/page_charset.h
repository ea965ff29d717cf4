#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace logic {

// How much of a page file is read to find its charset.
inline constexpr std::size_t kCharsetSniffBytes = 4096;

// Whether the start of an HTML page settles its character set by itself, as the web engine
// reads it: a byte order mark, or a <meta charset> or <meta http-equiv="content-type"
// content="...; charset=..."> naming a known encoding, outside comments, scripts and the like,
// before the engine stops looking. When in doubt the answer is no: a page said to declare
// nothing only costs the default encoding, a page wrongly said to declare one is misread.
bool DeclaresCharset(std::string_view start);

// The same for the page file at `path`, reading at most kCharsetSniffBytes of it. Only files
// named .htm or .html are read as HTML; any other file, and one that is no regular file of a
// page's size or cannot be read, declares nothing. Never waits on a FIFO or a device.
bool PageFileDeclaresCharset(const std::string& path);

}  // namespace logic
