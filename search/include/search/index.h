#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "search/query.h"
#include "search/words.h"

// The full-text index of the course's pages, in memory: Russian stems, BM25 ranking, phrases by
// word positions.
namespace search {

struct IndexHit {
    std::size_t page = 0;
    double weight = 0;
};

class Index {
public:
    Index();
    ~Index();
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    // Puts the page's title and text under the number `page`, in place of what it held.
    void Put(std::size_t page, const std::string& title, const std::string& text);
    // The same with the title and text already split into words.
    void Put(std::size_t page, const std::vector<Word>& title, const std::vector<Word>& text);
    void Remove(std::size_t page);

    // The pages that hold every group of the query, best first: a match in the title above one
    // in the text only, words close together above words far apart.
    std::vector<IndexHit> Find(const ParsedQuery& query, std::size_t limit) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace search
