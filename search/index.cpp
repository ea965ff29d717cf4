#include "search/index.h"

#include <xapian.h>

#include <algorithm>
#include <unordered_map>

#include "search/words.h"

namespace search {
namespace {

// Title terms carry this prefix; every other term is lower case.
constexpr std::string_view kTitlePrefix = "S";
// Xapian refuses longer terms.
constexpr std::size_t kMaxTerm = 240;
// Positions between the title's words and the text's, so that no phrase spans both.
constexpr Xapian::termpos kTitleGap = 100;
// How much more a title's word weighs than the text's.
constexpr double kTitleWeight = 10;

Xapian::Query GroupQuery(const std::vector<std::string>& terms) {
    if (terms.size() == 1) return Xapian::Query(terms.front());
    return Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end(),
                         static_cast<Xapian::termcount>(terms.size()));
}

}  // namespace

struct Index::Impl {
    Xapian::WritableDatabase database{std::string(), Xapian::DB_BACKEND_INMEMORY};
    // The terms of the words met so far: pages share most of their words.
    std::unordered_map<std::string, std::string> terms;

    const std::string& TermOf(const std::string& folded) {
        auto found = terms.find(folded);
        if (found == terms.end()) found = terms.emplace(folded, Term(folded)).first;
        return found->second;
    }
};

Index::Index() : impl_(std::make_unique<Impl>()) {}
Index::~Index() = default;

void Index::Put(std::size_t page, const std::string& title, const std::string& text) {
    Xapian::Document document;
    Xapian::termpos position = 0;
    for (const Word& word : Words(title)) {
        const std::string& term = impl_->TermOf(word.folded);
        if (term.size() > kMaxTerm) continue;
        document.add_posting(term, ++position);
        document.add_term(std::string(kTitlePrefix) + term);
    }
    position += kTitleGap;
    for (const Word& word : Words(text)) {
        const std::string& term = impl_->TermOf(word.folded);
        if (term.size() <= kMaxTerm) document.add_posting(term, ++position);
    }
    impl_->database.replace_document(static_cast<Xapian::docid>(page + 1), document);
}

void Index::Remove(std::size_t page) {
    try {
        impl_->database.delete_document(static_cast<Xapian::docid>(page + 1));
    } catch (const Xapian::DocNotFoundError&) {
        // Never indexed: nothing to take away.
    }
}

std::vector<IndexHit> Index::Find(const ParsedQuery& query, std::size_t limit) const {
    if (query.Empty() || limit == 0) return {};
    std::vector<Xapian::Query> groups;
    std::vector<std::string> words;
    std::vector<Xapian::Query> titleWords;
    for (const std::vector<std::string>& group : query.groups) {
        groups.push_back(GroupQuery(group));
        for (const std::string& term : group) {
            words.push_back(term);
            titleWords.emplace_back(std::string(kTitlePrefix) + term);
        }
    }
    Xapian::Query match(Xapian::Query::OP_AND, groups.begin(), groups.end());
    if (words.size() > 1) {
        // Pages whose words stand within a few words of each other weigh more.
        const auto window = static_cast<Xapian::termcount>(std::max<std::size_t>(2 * words.size(), 6));
        match = Xapian::Query(Xapian::Query::OP_AND_MAYBE, match,
                              Xapian::Query(Xapian::Query::OP_NEAR, words.begin(), words.end(), window));
    }
    match = Xapian::Query(
        Xapian::Query::OP_AND_MAYBE, match,
        Xapian::Query(Xapian::Query::OP_SCALE_WEIGHT,
                      Xapian::Query(Xapian::Query::OP_OR, titleWords.begin(), titleWords.end()),
                      kTitleWeight));
    Xapian::Enquire enquire(impl_->database);
    enquire.set_query(match);
    const Xapian::MSet found = enquire.get_mset(0, static_cast<Xapian::doccount>(limit));
    std::vector<IndexHit> hits;
    for (auto it = found.begin(); it != found.end(); ++it)
        hits.push_back({static_cast<std::size_t>(*it - 1), it.get_weight()});
    return hits;
}

}  // namespace search
