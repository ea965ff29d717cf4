#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small, tolerant reader of HTML tags and the text between them: enough to find the addresses
// a page refers to, the code page it declares and the text it shows. Comments and the text of
// script and style elements are skipped; broken markup never stops the scan.
namespace check {

struct HtmlAttribute {
    std::string name;   // lower case
    std::string value;  // the references &amp; &quot; &apos; &lt; &gt; decoded
    int line = 0;       // 1-based line where the value starts
};

// A start tag with its attributes, or an end tag (no attributes).
struct HtmlTag {
    std::string name;  // lower case
    bool end = false;
    std::vector<HtmlAttribute> attributes;
};

// What the scan meets, in page order.
class HtmlVisitor {
public:
    virtual ~HtmlVisitor() = default;
    virtual void Tag(const HtmlTag& tag) = 0;
    // A run of text between two tags, character references as written.
    virtual void Text(std::string_view text) = 0;
};

void ScanHtml(std::string_view html, HtmlVisitor& visitor);

// An href or src attribute: an address the page leads to (a link of <a> or <area>, which
// replaces the page) or one it loads into itself (a picture, a style sheet, a script, a frame).
struct PageReference {
    HtmlAttribute attribute;
    bool link = false;
};

// Every href and src attribute of the page, in page order.
std::vector<PageReference> FindPageReferences(std::string_view html);

// The code page a <meta charset> or <meta http-equiv content="...; charset=..."> names, in
// lower case; nothing when the page names none.
std::optional<std::string> DeclaredCharset(std::string_view html);

// The encoding the XML declaration at the start of a drawing names, in lower case; nothing when
// there is no declaration or it names none.
std::optional<std::string> DeclaredXmlEncoding(std::string_view xml);

}  // namespace check
