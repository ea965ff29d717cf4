#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a course page shows a reader, as the page viewer decodes it.
namespace search {

struct PageText {
    std::string title;               // the <title>, blanks collapsed
    std::string text;                // the text shown and the pictures' alternatives
    std::vector<std::string> links;  // href of every <a> and <area>, as written
};

// The page's bytes as UTF-8: UTF-8 after a byte order mark, else the charset the page declares
// the way the viewer finds it, else Windows-1251. A byte that stands for no character in the
// page's code page becomes U+FFFD: the text is only searched, never written back.
std::string DecodePage(std::string_view bytes);

// The title, text and links of a page already decoded. Tags, comments, scripts and styles give
// no text; character references are decoded; inline elements (b, a, span, …) join the words
// they cut, any other tag separates them.
PageText ExtractPageText(std::string_view html);

}  // namespace search
