#include "search/index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "search/words.h"

namespace search {
namespace {

using TermId = std::uint32_t;
using DocId = std::uint32_t;

// Positions between the title's words and the text's, so that no phrase spans both.
constexpr std::uint32_t kTitleGap = 100;
// The keys of the order: every query word in the title counts more than anything in the text,
// and words standing within a few words of each other more than the words' frequencies.
constexpr double kTitleWord = 1e6;
constexpr double kClose = 1e3;
// BM25's constants, as search engines commonly set them.
constexpr double kK1 = 1.2;
constexpr double kB = 0.75;

// Where one term stands in the pages: the pages in the order they were put, and for each its
// positions, in order.
struct Postings {
    std::vector<DocId> docs;
    std::vector<std::uint32_t> starts;  // into positions, one per page, and one past the last
    std::vector<std::uint32_t> positions;

    std::size_t Find(DocId doc) const {
        const auto at = std::lower_bound(docs.begin(), docs.end(), doc);
        return at != docs.end() && *at == doc ? static_cast<std::size_t>(at - docs.begin())
                                              : docs.size();
    }
};

struct Document {
    std::size_t page = 0;
    std::uint32_t length = 0;        // words
    std::vector<TermId> titleTerms;  // sorted
    bool live = true;
};

// One place of a query's term in a page.
struct Place {
    std::uint32_t position;
    std::size_t term;  // index among the query's terms
};

}  // namespace

struct Index::Impl {
    std::unordered_map<std::string, TermId> termIds;
    std::vector<Postings> postings;
    std::vector<Document> documents;
    std::unordered_map<std::size_t, DocId> docOfPage;
    // The terms of the words met so far: pages share most of their words.
    std::unordered_map<std::string, TermId> wordTerms;
    std::size_t liveDocuments = 0;
    double totalLength = 0;

    TermId IdOfWord(const std::string& folded) {
        const auto found = wordTerms.find(folded);
        if (found != wordTerms.end()) return found->second;
        const TermId id = IdOfTerm(Term(folded));
        wordTerms.emplace(folded, id);
        return id;
    }

    TermId IdOfTerm(const std::string& term) {
        const auto [at, added] = termIds.emplace(term, static_cast<TermId>(postings.size()));
        if (added) postings.emplace_back();
        return at->second;
    }

    const Postings* Find(const std::string& term) const {
        const auto at = termIds.find(term);
        return at == termIds.end() ? nullptr : &postings[at->second];
    }

    void Drop(std::size_t page) {
        const auto at = docOfPage.find(page);
        if (at == docOfPage.end()) return;
        Document& document = documents[at->second];
        document.live = false;
        --liveDocuments;
        totalLength -= document.length;
        docOfPage.erase(at);
    }
};

Index::Index() : impl_(std::make_unique<Impl>()) {
    // A course's words and their forms, room enough that the tables need not grow.
    impl_->wordTerms.reserve(1 << 16);
    impl_->termIds.reserve(1 << 15);
}
Index::~Index() = default;

void Index::Put(std::size_t page, const std::string& title, const std::string& text) {
    Put(page, Words(title), Words(text));
}

void Index::Put(std::size_t page, const std::vector<Word>& title, const std::vector<Word>& text) {
    Impl& impl = *impl_;
    impl.Drop(page);
    const auto doc = static_cast<DocId>(impl.documents.size());
    Document document;
    document.page = page;
    // Each term's positions are gathered first: a term's postings take one entry per page.
    std::vector<std::pair<TermId, std::uint32_t>> placed;
    std::uint32_t position = 0;
    placed.reserve(title.size() + text.size());
    for (const Word& word : title) {
        const TermId id = impl.IdOfWord(word.folded);
        placed.emplace_back(id, ++position);
        document.titleTerms.push_back(id);
    }
    position += kTitleGap;
    for (const Word& word : text) placed.emplace_back(impl.IdOfWord(word.folded), ++position);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < placed.size();) {
        Postings& list = impl.postings[placed[i].first];
        if (list.starts.empty()) list.starts.push_back(0);
        list.docs.push_back(doc);
        const TermId id = placed[i].first;
        for (; i < placed.size() && placed[i].first == id; ++i)
            list.positions.push_back(placed[i].second);
        list.starts.push_back(static_cast<std::uint32_t>(list.positions.size()));
    }
    std::sort(document.titleTerms.begin(), document.titleTerms.end());
    document.length = static_cast<std::uint32_t>(placed.size());
    impl.totalLength += document.length;
    impl.documents.push_back(std::move(document));
    impl.docOfPage[page] = doc;
    ++impl.liveDocuments;
}

void Index::Remove(std::size_t page) { impl_->Drop(page); }

std::vector<IndexHit> Index::Find(const ParsedQuery& query, std::size_t limit) const {
    const Impl& impl = *impl_;
    if (query.Empty() || limit == 0 || impl.liveDocuments == 0) return {};
    std::vector<std::string> terms;
    std::vector<const Postings*> lists;
    for (const std::vector<std::string>& group : query.groups) {
        for (const std::string& term : group) {
            const Postings* list = impl.Find(term);
            if (list == nullptr) return {};
            terms.push_back(term);
            lists.push_back(list);
        }
    }
    // The pages of the rarest term, checked against the others.
    const auto rarest = std::min_element(lists.begin(), lists.end(), [](auto* a, auto* b) {
        return a->docs.size() < b->docs.size();
    });
    const double averageLength = impl.totalLength / static_cast<double>(impl.liveDocuments);
    std::vector<IndexHit> hits;
    std::vector<std::size_t> at(lists.size());
    std::vector<Place> places;
    for (const DocId doc : (*rarest)->docs) {
        const Document& document = impl.documents[doc];
        if (!document.live) continue;
        bool all = true;
        for (std::size_t t = 0; t < lists.size() && all; ++t) {
            at[t] = lists[t]->Find(doc);
            all = at[t] < lists[t]->docs.size();
        }
        if (!all) continue;
        const auto positionsOf = [&](std::size_t t) {
            const Postings& list = *lists[t];
            return std::pair(list.positions.begin() + list.starts[at[t]],
                             list.positions.begin() + list.starts[at[t] + 1]);
        };
        // Each phrase must stand in the text word after word.
        bool phrases = true;
        std::size_t first = 0;
        for (const std::vector<std::string>& group : query.groups) {
            if (group.size() > 1) {
                const auto [begin, end] = positionsOf(first);
                bool found = false;
                for (auto p = begin; p != end && !found; ++p) {
                    found = true;
                    for (std::size_t g = 1; g < group.size() && found; ++g) {
                        const auto [b, e] = positionsOf(first + g);
                        found = std::binary_search(b, e, *p + static_cast<std::uint32_t>(g));
                    }
                }
                phrases = phrases && found;
            }
            first += group.size();
        }
        if (!phrases) continue;

        double score = 0;
        const double pages = static_cast<double>(impl.liveDocuments);
        for (std::size_t t = 0; t < lists.size(); ++t) {
            const double frequency =
                static_cast<double>(lists[t]->starts[at[t] + 1] - lists[t]->starts[at[t]]);
            const double df = static_cast<double>(lists[t]->docs.size());
            const double idf = std::log(1 + (pages - df + 0.5) / (df + 0.5));
            score += idf * frequency * (kK1 + 1) /
                     (frequency + kK1 * (1 - kB + kB * document.length / averageLength));
            const TermId id = static_cast<TermId>(lists[t] - impl.postings.data());
            if (std::binary_search(document.titleTerms.begin(), document.titleTerms.end(), id))
                score += kTitleWord;
        }
        if (lists.size() > 1) {
            // The narrowest stretch of text that holds every term of the query.
            places.clear();
            for (std::size_t t = 0; t < lists.size(); ++t) {
                const auto [begin, end] = positionsOf(t);
                for (auto p = begin; p != end; ++p) places.push_back({*p, t});
            }
            std::sort(places.begin(), places.end(),
                      [](const Place& a, const Place& b) { return a.position < b.position; });
            std::vector<std::size_t> inWindow(lists.size(), 0);
            std::size_t distinct = 0;
            std::uint32_t narrowest = std::numeric_limits<std::uint32_t>::max();
            for (std::size_t left = 0, right = 0; right < places.size(); ++right) {
                if (inWindow[places[right].term]++ == 0) ++distinct;
                while (distinct == lists.size()) {
                    narrowest = std::min(narrowest, places[right].position - places[left].position);
                    if (--inWindow[places[left++].term] == 0) --distinct;
                }
            }
            const auto window = static_cast<std::uint32_t>(2 * lists.size() + 4);
            if (narrowest < window)
                score += kClose * (1.0 - static_cast<double>(narrowest) / window);
        }
        hits.push_back({document.page, score});
    }
    const std::size_t kept = std::min(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), hits.end(),
                      [](const IndexHit& a, const IndexHit& b) {
                          return a.weight != b.weight ? a.weight > b.weight : a.page < b.page;
                      });
    hits.resize(kept);
    return hits;
}

}  // namespace search
