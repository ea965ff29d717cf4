#include "check/html_scan.h"

#include <cctype>
#include <utility>

#include "check/text_scan.h"

namespace check {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Decodes the character references an address may hold; anything else stays as written.
std::string DecodeReferences(std::string_view value) {
    // The ';' belongs to each name, so "&amp" without it stays as written; the match is
    // case-sensitive.
    static const struct {
        std::string_view name;
        char character;
    } kNamed[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        const std::string_view rest = value.substr(i + 1);
        bool decoded = false;
        for (const auto& named : kNamed) {
            if (rest.substr(0, named.name.size()) == named.name) {
                out += named.character;
                // Skips the name, and the loop's own step skips the '&': in "a&amp;b" i goes from
                // 1 to 5, then to 6, the 'b'. The decoded character is not read again, so
                // "&amp;lt;" gives "&lt;", not "<".
                i += named.name.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) out += '&';
    }
    return out;
}

class Scanner {
public:
    explicit Scanner(std::string_view html) : html_(html) {}

    void Run(HtmlVisitor& visitor) {
        std::size_t textStart = 0;
        while (pos_ < html_.size()) {
            const std::size_t open = html_.find('<', pos_);
            if (open == std::string_view::npos) break;
            pos_ = open + 1;
            const bool endTag = NameStartsAt(pos_ + 1) && html_[pos_] == '/';
            if (!endTag && !NameStartsAt(pos_) && html_.substr(open, 2) != "<!" &&
                html_.substr(open, 2) != "<?")
                continue;  // a '<' of the text
            if (open > textStart) visitor.Text(html_.substr(textStart, open - textStart));
            if (html_.substr(open, 4) == "<!--") {
                SkipPast("-->", open + 4);
            } else if (endTag) {
                ++pos_;
                visitor.Tag({ReadName(), true, {}});
                SkipPast(">", pos_);
            } else if (NameStartsAt(pos_)) {
                const HtmlTag tag = ReadTag();
                visitor.Tag(tag);
                if (tag.name == "script" || tag.name == "style") SkipRawText(tag.name);
            } else {
                SkipPast(">", pos_);  // a declaration or a processing instruction
            }
            textStart = pos_;
        }
        if (textStart < html_.size()) visitor.Text(html_.substr(textStart));
    }

private:
    bool NameStartsAt(std::size_t at) const {
        return at < html_.size() && std::isalpha(static_cast<unsigned char>(html_[at]));
    }

    // Without an end mark the rest of the page counts as skipped, which ends the scan.
    void SkipPast(std::string_view end, std::size_t from) {
        const std::size_t at = html_.find(end, from);
        pos_ = at == std::string_view::npos ? html_.size() : at + end.size();
    }

    // Stops at the "</" of the end tag, in any letter case, and leaves it to Run, which passes
    // over end tags. Other "</" in the text, as in a script's string "</b>", are stepped over;
    // with no end tag the rest of the page is skipped.
    void SkipRawText(const std::string& element) {
        for (std::size_t at = html_.find("</", pos_); at != std::string_view::npos;
             at = html_.find("</", at + 2)) {
            if (Lower(html_.substr(at + 2, element.size())) == element) {
                pos_ = at;
                return;
            }
        }
        pos_ = html_.size();
    }

    // The line of the scan position, counted on from where it was asked for last.
    int Line() {
        // LineOfOffset counts from 1 within the piece, hence the -1: two line feeds since the last
        // call give 3, so line_ grows by 2. Counting only the new piece keeps a long page from
        // being recounted for each attribute.
        line_ +=
            LineOfOffset(html_.substr(lineOffset_, pos_ - lineOffset_), pos_ - lineOffset_) - 1;
        lineOffset_ = pos_;
        return line_;
    }

    void SkipSpaces() {
        while (pos_ < html_.size() && IsSpace(html_[pos_])) ++pos_;
    }

    // May return an empty name, with pos_ unmoved, when it starts on one of the stopping
    // characters.
    std::string ReadName() {
        const std::size_t start = pos_;
        while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '>' &&
               html_[pos_] != '/' && html_[pos_] != '=')
            ++pos_;
        return Lower(html_.substr(start, pos_ - start));
    }

    HtmlTag ReadTag() {
        HtmlTag tag;
        tag.name = ReadName();
        for (;;) {
            SkipSpaces();
            // The page ended inside the tag: what was read so far still counts.
            if (pos_ >= html_.size()) return tag;
            if (html_[pos_] == '>') {
                ++pos_;
                return tag;
            }
            if (html_[pos_] == '/') {
                ++pos_;
                continue;
            }
            HtmlAttribute attribute;
            attribute.name = ReadName();
            // Only '=' can give an empty name here, since spaces, '>' and '/' are handled above.
            // Without the step forward the loop would never end.
            if (attribute.name.empty()) {
                ++pos_;  // a stray character such as '='
                continue;
            }
            SkipSpaces();
            if (pos_ < html_.size() && html_[pos_] == '=') {
                ++pos_;
                SkipSpaces();
                // Asked before ReadValue, which moves pos_ past a value that may span several
                // lines.
                attribute.line = Line();
                attribute.value = DecodeReferences(ReadValue());
            } else {
                attribute.line = Line();
            }
            tag.attributes.push_back(std::move(attribute));
        }
    }

    // Returns a view into the page without the quotes, and leaves pos_ after the closing one. An
    // unclosed quote takes the rest of the page as the value.
    std::string_view ReadValue() {
        if (pos_ < html_.size() && (html_[pos_] == '"' || html_[pos_] == '\'')) {
            const char quote = html_[pos_++];
            const std::size_t start = pos_;
            const std::size_t end = html_.find(quote, start);
            pos_ = end == std::string_view::npos ? html_.size() : end + 1;
            return html_.substr(start,
                                (end == std::string_view::npos ? html_.size() : end) - start);
        }
        // Unlike a name, an unquoted value may hold '/' and '=', so href=a/b.html stays whole.
        const std::size_t start = pos_;
        while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '>') ++pos_;
        return html_.substr(start, pos_ - start);
    }

    std::string_view html_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineOffset_ = 0;
};

// The first attribute of that name wins; `name` must be in lower case. The pointer lives as long
// as the tag.
const HtmlAttribute* Attribute(const HtmlTag& tag, std::string_view name) {
    for (const HtmlAttribute& attribute : tag.attributes)
        if (attribute.name == name) return &attribute;
    return nullptr;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    // The tail may also carry what closed the declaration: " UTF-8; " becomes "utf-8".
    while (!text.empty() && (IsSpace(text.back()) || text.back() == ';' || text.back() == '"'))
        text.remove_suffix(1);
    return Lower(text);
}

class TagList final : public HtmlVisitor {
public:
    void Tag(const HtmlTag& tag) override {
        if (!tag.end) tags.push_back(tag);
    }
    void Text(std::string_view) override {}

    std::vector<HtmlTag> tags;
};

std::vector<HtmlTag> ScanTags(std::string_view html) {
    TagList list;
    ScanHtml(html, list);
    return std::move(list.tags);
}

}  // namespace

void ScanHtml(std::string_view html, HtmlVisitor& visitor) { Scanner(html).Run(visitor); }

std::vector<PageReference> FindPageReferences(std::string_view html) {
    std::vector<PageReference> references;
    for (const HtmlTag& tag : ScanTags(html)) {
        for (const HtmlAttribute& attribute : tag.attributes) {
            if (attribute.name != "href" && attribute.name != "src") continue;
            // The href of other elements, such as a style sheet's <link>, loads a file into the
            // page and so is no link.
            const bool link = attribute.name == "href" && (tag.name == "a" || tag.name == "area");
            references.push_back({attribute, link});
        }
    }
    return references;
}

std::optional<std::string> DeclaredCharset(std::string_view html) {
    for (const HtmlTag& tag : ScanTags(html)) {
        if (tag.name != "meta") continue;
        // An empty charset attribute yields an empty string, not nullopt: the page did declare
        // something.
        if (const HtmlAttribute* charset = Attribute(tag, "charset"))
            return Trimmed(charset->value);
        const HtmlAttribute* content = Attribute(tag, "content");
        if (content == nullptr) continue;
        const std::string lower = Lower(content->value);
        const std::size_t at = lower.find("charset=");
        // 8 is the length of "charset=": in "text/html; charset=utf-8" it is found at 11 and the
        // name starts at 19.
        if (at != std::string::npos) return Trimmed(std::string_view(lower).substr(at + 8));
    }
    return std::nullopt;
}

std::optional<std::string> DeclaredXmlEncoding(std::string_view xml) {
    if (xml.starts_with("\xEF\xBB\xBF")) xml.remove_prefix(3);  // a byte order mark
    if (!xml.starts_with("<?xml")) return std::nullopt;
    // Without "?>" the whole text is searched. Lowering it first finds the word in any case and
    // gives the result in lower case.
    const std::string declaration = Lower(xml.substr(0, xml.find("?>")));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string::npos) return std::nullopt;
    // The value must close with the quote that opened it, single or double.
    const std::size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string::npos) return std::nullopt;
    return declaration.substr(quote + 1, end - quote - 1);
}

}  // namespace check
