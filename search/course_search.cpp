#include "search/course_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <thread>
#include <unordered_map>

#include "check/folder_files.h"
#include "course/page_file_limit.h"
#include "search/course_pages.h"
#include "search/folder_watch.h"
#include "search/index.h"
#include "search/page_text.h"
#include "search/query.h"

namespace search {
namespace {

constexpr std::size_t kReadingThreads = 4;
// Pages a reading thread takes at a time.
constexpr std::size_t kRun = 16;

// What tells a file changed without reading it.
struct Stamp {
    bool exists = false;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    const auto ns = [](const timespec& t) {
        return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
    };
    return {true, ns(status.st_mtim), ns(status.st_ctim),
            static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_ino)};
}

struct Page {
    std::filesystem::path file;
    Stamp stamp;
    std::string pageTitle;
    std::string text;
    std::vector<std::filesystem::path> links;
    bool read = false;  // the text changed since it was put into the index
    // Where the page stands, as the last walk from the table found it.
    std::string title;
    std::string place;
    std::string section;
    int index = -1;
    bool reached = false;
    bool live = false;  // in the index
    std::string indexedTitle;

    std::string ShownTitle() const {
        if (!title.empty()) return title;
        if (!pageTitle.empty()) return pageTitle;
        return file.filename().string();
    }
};

}  // namespace

struct CourseSearch::State {
    explicit State(std::filesystem::path root) : folder(std::move(root)) {
        tableStamp = StampOf(folder / "table.dbf");
        roots = TablePages(folder);
        ReadTogether();
        Walk();
        WatchFolders();
    }

    // Watches the folder of the table and of every page; `unwatched` tells that some cannot be.
    void WatchFolders() {
        unwatched = !watch.Watch(folder);
        for (const Page& page : pages) {
            if (!watch.Watch(page.file.parent_path())) unwatched = true;
        }
    }

    // Reads the pages of the table and splits them into words on a few threads, a run of pages
    // each, while this thread puts the runs read into the index in order: reading and decoding
    // is most of the build.
    void ReadTogether() {
        for (const CoursePage& root : roots) {
            if (!byFile.emplace(root.file.string(), pages.size()).second) continue;
            pages.push_back({});
            pages.back().file = root.file;
            pages.back().title = root.title;
        }
        const std::size_t threads =
            std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, kReadingThreads);
        const std::size_t runs = (pages.size() + kRun - 1) / kRun;
        struct PageWords {
            std::vector<Word> title, text;
        };
        const auto readRun = [this](std::size_t run) {
            std::vector<PageWords> words;
            for (std::size_t at = run * kRun; at < std::min(pages.size(), (run + 1) * kRun); ++at) {
                Read(pages[at]);
                words.push_back({Words(pages[at].ShownTitle()), Words(pages[at].text)});
            }
            return words;
        };
        std::deque<std::future<std::vector<PageWords>>> reading;
        std::size_t next = 0;
        for (; next < std::min(threads, runs); ++next)
            reading.push_back(std::async(std::launch::async, readRun, next));
        for (std::size_t run = 0; run < runs; ++run) {
            std::vector<PageWords> words = reading.front().get();
            reading.pop_front();
            if (next < runs) reading.push_back(std::async(std::launch::async, readRun, next++));
            for (std::size_t i = 0; i < words.size(); ++i) {
                Page& page = pages[run * kRun + i];
                index.Put(run * kRun + i, words[i].title, words[i].text);
                page.indexedTitle = page.ShownTitle();
                page.live = true;
                page.read = false;
            }
        }
    }

    // Reads again what changed since the last search: the files the watch names, or every
    // file when the watch cannot tell.
    void Refresh() {
        bool lost = false;
        const std::set<std::string> named = watch.Changed(lost);
        const bool everything = lost || unwatched;
        const auto mayHaveChanged = [&](const std::filesystem::path& file) {
            return everything || named.count(file.string()) > 0;
        };
        bool changed = false;
        const std::filesystem::path tableFile = folder / "table.dbf";
        if (mayHaveChanged(tableFile)) {
            const Stamp table = StampOf(tableFile);
            if (table != tableStamp) {
                roots = TablePages(folder);
                tableStamp = table;
                changed = true;
            }
        }
        for (Page& page : pages) {
            if (!mayHaveChanged(page.file) || StampOf(page.file) == page.stamp) continue;
            Read(page);
            changed = true;
        }
        if (changed) Walk();
        if (changed || everything) WatchFolders();
    }

    void Read(Page& page) const {
        page.stamp = StampOf(page.file);
        page.read = true;
        const check::FileBytes read = check::ReadBytes(page.file, course::kMaxPageFileBytes);
        const std::optional<std::string>& bytes = read.bytes;
        if (!bytes) {
            page.pageTitle.clear();
            page.text.clear();
            page.links.clear();
            return;
        }
        PageText text = ExtractPageText(DecodePage(*bytes));
        page.pageTitle = std::move(text.title);
        page.text = std::move(text.text);
        page.links = LinkedPages(folder, page.file, text.links);
    }

    std::size_t PageOf(const std::filesystem::path& file) {
        const auto [found, added] = byFile.emplace(file.string(), pages.size());
        if (added) {
            pages.push_back({});
            pages.back().file = file;
            Read(pages.back());
        }
        return found->second;
    }

    // Finds the pages the table names and those they lead to, and brings the index up to date.
    void Walk() {
        for (Page& page : pages) page.reached = false;
        std::deque<std::size_t> next;
        for (const CoursePage& root : roots) {
            const std::size_t at = PageOf(root.file);
            Page& page = pages[at];
            page.title = root.title;
            page.place = root.place;
            page.section = root.section;
            page.index = root.index;
            page.reached = true;
            next.push_back(at);
        }
        for (; !next.empty(); next.pop_front()) {
            const std::vector<std::filesystem::path> links = pages[next.front()].links;
            const std::string place = pages[next.front()].place;
            for (const std::filesystem::path& link : links) {
                const std::size_t at = PageOf(link);
                Page& page = pages[at];
                if (page.reached) continue;
                page.title.clear();
                page.place = place;
                page.section.clear();
                page.index = -1;
                page.reached = true;
                next.push_back(at);
            }
        }
        textBytes = 0;
        for (std::size_t at = 0; at < pages.size(); ++at) {
            Page& page = pages[at];
            if (!page.reached) {
                if (page.live) index.Remove(at);
                page.live = false;
                continue;
            }
            const std::string title = page.ShownTitle();
            if (!page.live || page.read || title != page.indexedTitle) {
                index.Put(at, title, page.text);
                page.indexedTitle = title;
            }
            page.live = true;
            page.read = false;
            textBytes += title.size() + page.text.size();
        }
    }

    const std::filesystem::path folder;
    Stamp tableStamp;
    std::vector<CoursePage> roots;
    std::vector<Page> pages;
    std::unordered_map<std::string, std::size_t> byFile;
    Index index;
    std::size_t textBytes = 0;
    FolderWatch watch;
    bool unwatched = false;
};

CourseSearch::CourseSearch(std::filesystem::path folder)
    : folder_(std::filesystem::absolute(folder).lexically_normal()) {
    if (!folder_.has_filename()) folder_ = folder_.parent_path();
}

CourseSearch::~CourseSearch() = default;

void CourseSearch::Start() {
    if (state_ || building_.valid()) return;
    building_ = std::async(std::launch::async,
                           [folder = folder_] { return std::make_unique<State>(folder); });
}

bool CourseSearch::Ready() {
    return state_ || (building_.valid() &&
                      building_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

CourseSearch::State& CourseSearch::Built() {
    if (!state_) {
        Start();
        state_ = building_.get();
    }
    return *state_;
}

std::vector<SearchResult> CourseSearch::Search(std::string_view words, std::size_t limit) {
    State& state = Built();
    state.Refresh();
    const ParsedQuery query = ParseQuery(words);
    std::vector<SearchResult> results;
    for (const IndexHit& hit : state.index.Find(query, limit)) {
        const Page& page = state.pages[hit.page];
        results.push_back({page.ShownTitle(), page.place, page.file, page.section, page.index,
                           MakeSnippet(page.text, query)});
    }
    return results;
}

std::size_t CourseSearch::PageCount() {
    std::size_t count = 0;
    for (const Page& page : Built().pages) count += page.live ? 1 : 0;
    return count;
}

std::size_t CourseSearch::TextBytes() { return Built().textBytes; }

}  // namespace search
