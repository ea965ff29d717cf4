#include "search/snippet.h"

#include <algorithm>
#include <set>

#include "codepage/utf8.h"
#include "search/words.h"

namespace search {
namespace {

// Words that lie this close count as standing together.
constexpr std::size_t kNear = 12;
// Words shown before the first match.
constexpr std::size_t kLead = 5;

// Bytes of the first `characters` characters of the UTF-8 text.
std::size_t PrefixBytes(std::string_view text, std::size_t characters) {
    std::size_t pos = 0;
    for (; pos < text.size() && characters > 0; --characters) {
        const codepage::Utf8Sequence sequence = codepage::ReadUtf8(text, pos);
        pos += sequence.length == 0 ? 1 : sequence.length;
    }
    return pos;
}

std::size_t Characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

struct Match {
    std::size_t word = 0;  // index into the words
    std::size_t term = 0;  // index into the query's terms
};

}  // namespace

Snippet MakeSnippet(std::string_view text, const ParsedQuery& query, std::size_t length) {
    std::vector<std::string> terms;
    for (const auto& group : query.groups) terms.insert(terms.end(), group.begin(), group.end());
    const std::vector<Word> words = Words(text);
    std::vector<Match> matches;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& folded = words[i].folded;
        // A stem is the start of its word: only such words are stemmed.
        const bool candidate =
            std::any_of(terms.begin(), terms.end(),
                        [&folded](const std::string& t) { return folded.starts_with(t); });
        if (!candidate) continue;
        const std::string term = Term(folded);
        const auto found = std::find(terms.begin(), terms.end(), term);
        if (found != terms.end())
            matches.push_back({i, static_cast<std::size_t>(found - terms.begin())});
    }
    Snippet snippet;
    if (matches.empty()) {
        const std::string_view start = text.substr(0, PrefixBytes(text, length / 2));
        snippet.parts.push_back({OneLine(start) + (start.size() < text.size() ? "…" : ""), false});
        return snippet;
    }
    // The match after which the most of the query's terms follow closely.
    std::size_t best = 0;
    std::size_t bestCount = 0;
    for (std::size_t m = 0; m < matches.size(); ++m) {
        std::set<std::size_t> near;
        for (std::size_t n = m; n < matches.size() && matches[n].word - matches[m].word < kNear;
             ++n)
            near.insert(matches[n].term);
        if (near.size() > bestCount) {
            best = m;
            bestCount = near.size();
        }
    }
    // A short text is shown whole; a long one from a few words before the match.
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (text.size() > length) {
        const std::size_t first = matches[best].word > kLead ? matches[best].word - kLead : 0;
        begin = first == 0 ? 0 : words[first].offset;
        const Word& matched = words[matches[best].word];
        end = matched.offset + matched.length;
        for (std::size_t i = first; i < words.size(); ++i) {
            if (words[i].offset + words[i].length - begin > length) break;
            end = words[i].offset + words[i].length;
        }
        if (begin + length >= text.size()) end = text.size();
    }
    if (begin > 0) snippet.parts.push_back({"…", false});
    std::size_t at = begin;
    for (const Match& match : matches) {
        const Word& word = words[match.word];
        if (word.offset < begin || word.offset + word.length > end) continue;
        if (word.offset > at)
            snippet.parts.push_back({OneLine(text.substr(at, word.offset - at)), false});
        snippet.parts.push_back({std::string(text.substr(word.offset, word.length)), true});
        at = word.offset + word.length;
    }
    if (end > at) snippet.parts.push_back({OneLine(text.substr(at, end - at)), false});
    if (end < text.size()) snippet.parts.push_back({"…", false});

    // The first group's first place in the text, as the page writes it.
    const std::vector<std::string>& group = query.groups.front();
    for (std::size_t i = 0; i + group.size() <= words.size(); ++i) {
        bool same = true;
        for (std::size_t g = 0; g < group.size() && same; ++g)
            same =
                words[i + g].folded.starts_with(group[g]) && Term(words[i + g].folded) == group[g];
        if (!same) continue;
        const Word& last = words[i + group.size() - 1];
        if (group.size() > 1) {
            snippet.find =
                OneLine(text.substr(words[i].offset, last.offset + last.length - words[i].offset));
        } else {
            const std::string_view written = text.substr(words[i].offset, words[i].length);
            snippet.find =
                std::string(written.substr(0, PrefixBytes(written, Characters(group[0]))));
        }
        break;
    }
    return snippet;
}

std::string PlainText(const Snippet& snippet) {
    std::string line;
    for (const SnippetPart& part : snippet.parts) line += part.text;
    return line;
}

}  // namespace search
