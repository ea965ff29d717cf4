#include "app/logic/page_charset.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/logic/page_file.h"

namespace logic {
namespace {

// The engine looks this far in any case, and further only while it is inside the head.
constexpr std::size_t kAlwaysScanned = 1024;

using Attributes = std::vector<std::pair<std::string, std::string>>;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), Lower);
    return result;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool KnownEncoding(std::string_view label) {
    // Labels of the encoding standard for the encodings such pages use.
    static constexpr std::array<std::string_view, 40> kLabels{"utf-8",
                                                              "utf8",
                                                              "unicode-1-1-utf-8",
                                                              "windows-1251",
                                                              "cp1251",
                                                              "x-cp1251",
                                                              "koi8-r",
                                                              "koi8_r",
                                                              "koi8",
                                                              "cskoi8r",
                                                              "koi8-u",
                                                              "koi8-ru",
                                                              "ibm866",
                                                              "cp866",
                                                              "866",
                                                              "csibm866",
                                                              "iso-8859-5",
                                                              "iso8859-5",
                                                              "iso88595",
                                                              "iso_8859-5",
                                                              "cyrillic",
                                                              "csisolatincyrillic",
                                                              "windows-1252",
                                                              "cp1252",
                                                              "x-cp1252",
                                                              "iso-8859-1",
                                                              "iso8859-1",
                                                              "iso88591",
                                                              "iso_8859-1",
                                                              "latin1",
                                                              "l1",
                                                              "cp819",
                                                              "ibm819",
                                                              "csisolatin1",
                                                              "ascii",
                                                              "us-ascii",
                                                              "utf-16",
                                                              "utf-16le",
                                                              "utf-16be",
                                                              "unicode"};
    const std::string name = Lowered(Trimmed(label));
    return std::find(kLabels.begin(), kLabels.end(), name) != kLabels.end();
}

// The charset named in a content attribute ("text/html; charset=windows-1251"), or empty.
std::string CharsetOfContent(std::string_view value) {
    const std::string text = Lowered(value);
    std::size_t pos = 0;
    while ((pos = text.find("charset", pos)) != std::string::npos) {
        pos += 7;
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
        if (pos >= text.size() || text[pos] != '=') continue;
        ++pos;
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
        char quote = 0;
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) quote = text[pos++];
        std::size_t end = pos;
        while (end < text.size() &&
               (quote ? text[end] != quote
                      : static_cast<unsigned char>(text[end]) > ' ' && text[end] != '"' &&
                            text[end] != '\'' && text[end] != ';')) {
            ++end;
        }
        if (quote && end == text.size()) return {};
        return text.substr(pos, end - pos);
    }
    return {};
}

bool MetaDeclares(const Attributes& attributes) {
    bool pragma = false;
    bool fromCharset = false;
    std::string charset;
    for (const auto& [name, value] : attributes) {
        if (name == "http-equiv") {
            if (Lowered(value) == "content-type") pragma = true;
        } else if (charset.empty() && name == "charset") {
            charset = value;
            fromCharset = true;
        } else if (charset.empty() && name == "content") {
            charset = CharsetOfContent(value);
        }
    }
    return (fromCharset || pragma) && KnownEncoding(charset);
}

bool InsideHead(const std::string& tag) {
    static constexpr std::array<std::string_view, 10> kHeadTags{
        "html", "head", "meta", "link", "style", "script", "noscript", "title", "base", "object"};
    return std::find(kHeadTags.begin(), kHeadTags.end(), tag) != kHeadTags.end();
}

bool TextOnly(const std::string& tag) {
    static constexpr std::array<std::string_view, 9> kTextTags{
        "script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "noscript"};
    return std::find(kTextTags.begin(), kTextTags.end(), tag) != kTextTags.end();
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool Declares() {
        bool inHead = true;
        while (true) {
            pos_ = text_.find('<', pos_);
            if (pos_ == std::string_view::npos || (!inHead && pos_ >= kAlwaysScanned)) return false;
            const std::string_view rest = text_.substr(pos_);
            if (rest.starts_with("<!--")) {
                if (!SkipPast("-->", pos_ + 2)) return false;
            } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
                if (!SkipPast(">", pos_ + 2)) return false;
            } else if (rest.size() > 2 && rest[1] == '/' && IsAlpha(rest[2])) {
                pos_ += 2;
                if (!ReadTag()) return false;
                if (tag_ != "html" && tag_ != "head" && InsideHead(tag_)) continue;
                inHead = false;
            } else if (rest.starts_with("</")) {
                if (!SkipPast(">", pos_ + 2)) return false;
            } else if (rest.size() > 1 && IsAlpha(rest[1])) {
                pos_ += 1;
                if (!ReadTag()) return false;
                if (tag_ == "meta" && MetaDeclares(attributes_)) return true;
                if (!InsideHead(tag_)) inHead = false;
                if (tag_ == "plaintext") return false;
                if (TextOnly(tag_) && !SkipText()) return false;
            } else {
                ++pos_;
            }
        }
    }

private:
    bool SkipPast(std::string_view end, std::size_t from) {
        const std::size_t found = text_.find(end, from);
        if (found == std::string_view::npos) return false;
        pos_ = found + end.size();
        return true;
    }

    // The text of a script, style, title or the like, up to its end tag. A script with a
    // comment in it may not end at the first end tag; the scan stops there.
    bool SkipText() {
        const std::string rest = Lowered(text_.substr(pos_));
        const std::size_t end = rest.find("</" + tag_);
        if (end == std::string::npos) return false;
        if (tag_ == "script" && rest.substr(0, end).find("<!--") != std::string::npos) return false;
        pos_ += end;
        return true;
    }

    // A tag's name and attributes from pos_, past its closing '>'; false if it does not end.
    bool ReadTag() {
        std::size_t end = pos_;
        while (end < text_.size() && !IsSpace(text_[end]) && text_[end] != '/' &&
               text_[end] != '>') {
            ++end;
        }
        tag_ = Lowered(text_.substr(pos_, end - pos_));
        pos_ = end;
        attributes_.clear();
        while (true) {
            while (pos_ < text_.size() && (IsSpace(text_[pos_]) || text_[pos_] == '/')) ++pos_;
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == '>') {
                ++pos_;
                return true;
            }
            const std::size_t nameStart = pos_++;
            while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '/' &&
                   text_[pos_] != '>' && text_[pos_] != '=') {
                ++pos_;
            }
            std::string name = Lowered(text_.substr(nameStart, pos_ - nameStart));
            while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
            std::string value;
            if (pos_ < text_.size() && text_[pos_] == '=') {
                ++pos_;
                while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
                if (pos_ >= text_.size()) return false;
                const char quote = text_[pos_];
                if (quote == '"' || quote == '\'') {
                    const std::size_t close = text_.find(quote, pos_ + 1);
                    if (close == std::string_view::npos) return false;
                    value = text_.substr(pos_ + 1, close - pos_ - 1);
                    pos_ = close + 1;
                } else {
                    const std::size_t valueStart = pos_;
                    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>') {
                        ++pos_;
                    }
                    value = text_.substr(valueStart, pos_ - valueStart);
                }
            }
            // The first of attributes of the same name counts.
            const bool seen = std::any_of(attributes_.begin(), attributes_.end(),
                                          [&](const auto& each) { return each.first == name; });
            if (!seen) attributes_.emplace_back(std::move(name), std::move(value));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string tag_;
    Attributes attributes_;
};

bool NamedAsHtml(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    const std::string suffix = Lowered(std::string_view(path).substr(dot + 1));
    return suffix == "htm" || suffix == "html";
}

}  // namespace

bool DeclaresCharset(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF") || start.starts_with("\xFE\xFF") ||
        start.starts_with("\xFF\xFE")) {
        return true;
    }
    return Scanner(start).Declares();
}

bool PageFileDeclaresCharset(const std::string& path) {
    if (!NamedAsHtml(path)) return false;
    file_replace::Descriptor file;
    try {
        file = OpenPageFile(path);
    } catch (const std::runtime_error&) {
        return false;
    }
    std::string start(kCharsetSniffBytes, '\0');
    std::size_t got = 0;
    while (got < start.size()) {
        const ssize_t n = ::read(file.Get(), start.data() + got, start.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    start.resize(got);
    return DeclaresCharset(start);
}

}  // namespace logic
