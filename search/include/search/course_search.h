#pragma once

#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/snippet.h"

// The search of a whole course folder: every page the course table names and the pages of the
// folder they link to. The index lives in memory only; nothing is written.
namespace search {

struct SearchResult {
    std::string title;  // the node's title, else the page's <title>, else its file name
    std::string place;  // where the page stands in the tree (a linked page: the linking page's)
    std::filesystem::path file;
    std::string section;  // the node's section key and absolute index; empty and -1 for a page
    int index = -1;       // reached only by a link
    Snippet snippet;
};

class CourseSearch {
public:
    // `folder` is the Info folder.
    explicit CourseSearch(std::filesystem::path folder);
    ~CourseSearch();
    CourseSearch(const CourseSearch&) = delete;
    CourseSearch& operator=(const CourseSearch&) = delete;

    // Starts building the index on a thread of its own; once only.
    void Start();
    // Whether the index is built; never waits.
    bool Ready();
    // The pages that hold the words, best first, at most `limit`. Builds the index first if it
    // is not, and reads again every page whose file changed, and the course table. A table
    // that cannot be read throws course::TableError (while building, from the first search).
    std::vector<SearchResult> Search(std::string_view words, std::size_t limit);

    // Pages in the index and the bytes of their text.
    std::size_t PageCount();
    std::size_t TextBytes();

private:
    struct State;
    State& Built();

    std::filesystem::path folder_;
    std::future<std::unique_ptr<State>> building_;
    std::unique_ptr<State> state_;
};

}  // namespace search
