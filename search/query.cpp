#include "search/query.h"

#include <xapian.h>

#include "search/words.h"

namespace search {

std::string Term(const std::string& folded) {
    // Stemmers keep no state between words; each thread has its own.
    thread_local const Xapian::Stem stemmer("russian");
    return stemmer(folded);
}

ParsedQuery ParseQuery(std::string_view typed) {
    // Typographic quotes count as the plain one.
    std::string text;
    for (std::size_t pos = 0; pos < typed.size(); ++pos) {
        bool quote = false;
        for (const std::string_view typographic : {"«", "»", "“", "”", "„"}) {
            if (!typed.substr(pos).starts_with(typographic)) continue;
            quote = true;
            pos += typographic.size() - 1;
            break;
        }
        text += quote ? '"' : typed[pos];
    }
    ParsedQuery query;
    bool quoted = false;
    std::size_t start = 0;
    const auto addPart = [&query](std::string_view part, bool phrase) {
        std::vector<std::string> terms;
        for (const Word& word : Words(part)) terms.push_back(Term(word.folded));
        if (terms.empty()) return;
        if (phrase) {
            query.groups.push_back(std::move(terms));
        } else {
            for (std::string& term : terms) query.groups.push_back({std::move(term)});
        }
    };
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos < text.size() && text[pos] != '"') continue;
        addPart(std::string_view(text).substr(start, pos - start), quoted);
        quoted = !quoted;
        start = pos + 1;
    }
    return query;
}

}  // namespace search
