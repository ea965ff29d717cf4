#include "search/page_text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "app/logic/page_charset.h"
#include "check/html_scan.h"
#include "codepage/code_pages.h"
#include "codepage/utf8.h"

namespace search {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string LenientUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            out += bytes[pos++];
            continue;
        }
        const codepage::Utf8Sequence sequence = codepage::ReadUtf8(bytes, pos);
        if (sequence.length == 0) {
            out += kReplacement;
            ++pos;
        } else {
            out.append(bytes.substr(pos, sequence.length));
            pos += sequence.length;
        }
    }
    return out;
}

// Any other code page the system's converter knows; nothing when it knows none by that name.
std::optional<std::string> Converted(const std::string& charset, std::string_view bytes) {
    iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer;
    char* in = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        char* to = buffer.data();
        std::size_t room = buffer.size();
        const std::size_t done = iconv(converter, &in, &left, &to, &room);
        out.append(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += kReplacement;  // a byte of no character, or a sequence cut short
            ++in;
            --left;
        }
    }
    iconv_close(converter);
    return out;
}

std::string Decoded(const std::string& charset, std::string_view bytes) {
    if (charset == "utf-8" || charset == "utf8" || charset == "unicode-1-1-utf-8")
        return LenientUtf8(bytes);
    if (charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251")
        return codepage::Decode(codepage::Id::Windows1251, bytes);
    if (charset == "ibm866" || charset == "cp866" || charset == "866" || charset == "csibm866")
        return codepage::Decode(codepage::Id::Cp866, bytes);
    if (std::optional<std::string> converted = Converted(charset, bytes)) return *converted;
    return codepage::Decode(codepage::Id::Windows1251, bytes);
}

// Elements that run inside a line of text: a tag of theirs does not end a word.
bool IsInline(const std::string& name) {
    static constexpr std::array<std::string_view, 28> kInline{
        "a",    "abbr", "b",   "bdi", "bdo", "big",    "cite", "code",  "data", "dfn",
        "em",   "font", "i",   "ins", "kbd", "mark",   "q",    "s",     "samp", "small",
        "span", "sub",  "sup", "tt",  "u",   "strike", "var",  "strong"};
    return std::find(kInline.begin(), kInline.end(), name) != kInline.end();
}

// Character references a course page is likely to hold.
struct NamedReference {
    std::string_view name;
    char32_t character;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", U'&'},      {"lt", U'<'},      {"gt", U'>'},      {"quot", U'"'},    {"apos", U'\''},
    {"nbsp", 0xA0},     {"laquo", 0xAB},   {"raquo", 0xBB},   {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},     {"plusmn", 0xB1},
    {"times", 0xD7},    {"middot", 0xB7},  {"bull", 0x2022},  {"larr", 0x2190},  {"rarr", 0x2192},
    {"harr", 0x2194},   {"le", 0x2264},    {"ge", 0x2265},    {"ne", 0x2260},    {"shy", 0xAD},
    {"sect", 0xA7},     {"micro", 0xB5},   {"Omega", 0x3A9},  {"ohm", 0x3A9},    {"bdquo", 0x201E},
    {"ldquo", 0x201C},  {"rdquo", 0x201D}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"euro", 0x20AC},
};

void AppendCodePoint(std::string& out, char32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    char buffer[codepage::kMaxUtf8Length];
    out.append(buffer, codepage::WriteUtf8(c, buffer));
}

// The text with its references decoded; a reference the table lacks stays as written.
std::string DecodeReferences(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semicolon = text.find(';', i + 1);
        if (semicolon == std::string_view::npos || semicolon - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        if (name.size() > 1 && name.front() == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            if (!digits.empty() && *end == '\0') {
                AppendCodePoint(out, static_cast<char32_t>(std::min(value, 0x110000UL)));
                i = semicolon;
                continue;
            }
        }
        const auto* named =
            std::find_if(std::begin(kNamedReferences), std::end(kNamedReferences),
                         [name](const NamedReference& r) { return r.name == name; });
        if (named == std::end(kNamedReferences)) {
            out += '&';
            continue;
        }
        AppendCodePoint(out, named->character);
        i = semicolon;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Appends text with its blanks, and a no-break space, collapsed into one space.
void AppendCollapsed(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool nbsp = text.substr(i, 2) == "\xC2\xA0";
        if (IsBlank(text[i]) || nbsp) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
            if (nbsp) ++i;
        } else {
            out += text[i];
        }
    }
}

class TextCollector final : public check::HtmlVisitor {
public:
    void Tag(const check::HtmlTag& tag) override {
        if (tag.name == "title") {
            inTitle_ = !tag.end;
            return;
        }
        if (tag.name == "noscript" || tag.name == "template") {
            hidden_ += tag.end ? -1 : 1;
            hidden_ = std::max(hidden_, 0);
            return;
        }
        if (!tag.end && (tag.name == "a" || tag.name == "area")) {
            for (const check::HtmlAttribute& attribute : tag.attributes)
                if (attribute.name == "href") page.links.push_back(attribute.value);
        }
        if (IsInline(tag.name)) return;
        Break();
        if (!tag.end && (tag.name == "img" || tag.name == "area" || tag.name == "input")) {
            for (const check::HtmlAttribute& attribute : tag.attributes) {
                if (attribute.name != "alt") continue;
                AppendCollapsed(page.text, attribute.value);
                Break();
            }
        }
    }

    void Text(std::string_view text) override {
        if (inTitle_) {
            AppendCollapsed(page.title, DecodeReferences(text));
        } else if (hidden_ == 0) {
            AppendCollapsed(page.text, DecodeReferences(text));
        }
    }

    void Finish() {
        while (!page.text.empty() && IsBlank(page.text.back())) page.text.pop_back();
        while (!page.title.empty() && page.title.back() == ' ') page.title.pop_back();
    }

    PageText page;

private:
    void Break() {
        if (page.text.empty()) return;
        if (page.text.back() == ' ') page.text.back() = '\n';
        if (page.text.back() != '\n') page.text += '\n';
    }

    bool inTitle_ = false;
    int hidden_ = 0;
};

}  // namespace

std::string DecodePage(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return LenientUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return Decoded("utf-16le", bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF")) return Decoded("utf-16be", bytes.substr(2));
    if (logic::DeclaresCharset(bytes.substr(0, logic::kCharsetSniffBytes))) {
        if (const std::optional<std::string> charset = check::DeclaredCharset(bytes))
            return Decoded(*charset, bytes);
    }
    return codepage::Decode(codepage::Id::Windows1251, bytes);
}

PageText ExtractPageText(std::string_view html) {
    TextCollector collector;
    check::ScanHtml(html, collector);
    collector.Finish();
    return std::move(collector.page);
}

}  // namespace search
