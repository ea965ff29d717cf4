#include "search/query.h"

#include <libstemmer.h>

#include <memory>
#include <stdexcept>

#include "search/words.h"

namespace search {
namespace {

// Snowball's Russian stemmer; a stemmer serves one thread at a time.
class RussianStemmer {
public:
    RussianStemmer() : stemmer_(sb_stemmer_new("russian", "UTF_8"), sb_stemmer_delete) {
        if (!stemmer_) throw std::runtime_error("нет русского стеммера Snowball");
    }

    std::string operator()(const std::string& word) const {
        const sb_symbol* stem =
            sb_stemmer_stem(stemmer_.get(), reinterpret_cast<const sb_symbol*>(word.data()),
                            static_cast<int>(word.size()));
        if (stem == nullptr) return word;  // out of memory: the word as it is still matches itself
        return {reinterpret_cast<const char*>(stem),
                static_cast<std::size_t>(sb_stemmer_length(stemmer_.get()))};
    }

private:
    std::unique_ptr<sb_stemmer, void (*)(sb_stemmer*)> stemmer_;
};

}  // namespace

std::string Term(const std::string& folded) {
    thread_local const RussianStemmer stemmer;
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
