// The search of the whole course on a generated course.
//
//   velorna_course_search --make FOLDER PAGES   writes a course of PAGES pages into FOLDER (Info)
//   velorna_course_search --build FOLDER        prints the milliseconds the index takes to build
//   velorna_course_search --queries FOLDER      prints the median microseconds of a two-word
//                                               search, and the index's memory against the text

#include "search/course_search.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "check/folder_files.h"
#include "course/page_file_limit.h"
#include "codepage/code_pages.h"
#include "course/table.h"
#include "search/course_pages.h"
#include "search/index.h"
#include "search/page_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kRoots[] = {
    "порт",     "регистр", "данн",     "сигнал",    "лини",      "бит",     "адрес", "байт",
    "контакт",  "разъём",  "состояни", "управлени", "передач",   "приём",   "модем", "прерыван",
    "программ", "стенд",   "провод",   "уровен",    "напряжени", "заглушк", "флажк", "работ"};
const char* const kEndings[] = {"",   "а",   "у",  "ом", "е",   "ы",   "ов",
                                "ам", "ами", "ах", "ой", "ого", "ему", "ых"};
const char* const kLatin[] = {"LPT1", "COM1", "0x378",    "0x379",  "0x37A", "0x3F8", "LSR",
                              "MSR",  "MCR",  "TIOCMGET", "ioperm", "outb",  "inb",   "UART"};
const char* const kSyllables[] = {"ка", "ро", "ми", "на", "те", "ло", "ву", "ся", "пре", "ст",
                                  "ни", "да", "ль", "зо", "ре", "щи", "ёж", "ко", "мы",  "ба"};

// The course's vocabulary: the subject's roots with their endings, registers and calls, and
// made-up words, about as many forms as a course of this size holds.
std::vector<std::string> Vocabulary() {
    std::vector<std::string> words;
    for (const char* root : kRoots)
        for (const char* ending : kEndings) words.push_back(std::string(root) + ending);
    for (const char* latin : kLatin) words.emplace_back(latin);
    std::mt19937 random(3);
    while (words.size() < 30000) {
        std::string word;
        const unsigned length = 2 + random() % 3;
        for (unsigned i = 0; i < length; ++i) word += kSyllables[random() % std::size(kSyllables)];
        words.push_back(word);
    }
    std::shuffle(words.begin() + std::size(kRoots) * std::size(kEndings) + std::size(kLatin),
                 words.end(), random);
    return words;
}

// A word drawn as a text draws them: the n-th most frequent about 1/n as often as the first.
std::string Word(std::mt19937& random) {
    static const std::vector<std::string> vocabulary = Vocabulary();
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    const auto rank = static_cast<std::size_t>(std::exp(u * std::log(double(vocabulary.size()))));
    return vocabulary[std::min(rank, vocabulary.size()) - 1];
}

std::string Sentence(std::mt19937& random) {
    std::string sentence;
    const unsigned words = 6 + random() % 10;
    for (unsigned i = 0; i < words; ++i) sentence += (i ? " " : "") + Word(random);
    return sentence + ". ";
}

void MakeCourse(const fs::path& folder, int pages) {
    fs::create_directories(folder / "pages");
    course::Table table;
    table.Open((folder / "table.dbf").string());
    std::mt19937 random(1);
    const char* const keys[] = {"teory", "lab", "Stend", "dwnl"};
    const int rows = (pages + 3) / 4;
    for (int row = 0; row < rows; ++row) {
        table.Append();
        table.SetField("abs_ind", std::to_string(row));
        for (int section = 0; section < 4; ++section) {
            const int page = row * 4 + section;
            if (page >= pages) continue;
            const std::string key = keys[section];
            const std::string name = "p" + std::to_string(page) + ".html";
            const std::string title = Word(random) + " " + Word(random);
            table.SetField(key + "_lev", row == 0 || row % 10 == 1
                                             ? "0"
                                             : std::to_string((row - 1) / 10 * 10 + 1));
            table.SetField(key, title);
            table.SetField(key + "_path", "Info\\pages\\" + name);
            std::string body;
            while (body.size() < 4800) {
                body += "<p>";
                for (int s = 0; s < 4; ++s) body += Sentence(random);
                body += "<b>" + Word(random) + "</b></p>\n";
            }
            // A page in eight of ten declares UTF-8; the rest are Windows-1251 without a charset.
            const bool utf8 = page % 10 < 8;
            std::string html = std::string("<html><head>") +
                               (utf8 ? "<meta charset=\"utf-8\">" : "") + "<title>" + title +
                               "</title><style>p { margin: 0 }</style></head><body><h1>" + title +
                               "</h1>\n" + body + "</body></html>\n";
            if (!utf8) html = codepage::Encode(codepage::Id::Windows1251, html);
            std::ofstream(folder / "pages" / name, std::ios::binary) << html;
        }
        table.Post();
    }
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int Build(const fs::path& folder) {
    const auto start = Clock::now();
    search::CourseSearch course(folder);
    course.Search("", 1);
    std::printf("%.1f\n", Milliseconds(Clock::now() - start));
    return course.PageCount() > 0 ? 0 : 1;
}

int Queries(const fs::path& folder) {
    search::CourseSearch course(folder);
    course.Search("", 1);
    std::mt19937 random(7);
    std::vector<double> times;
    std::size_t found = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string words = std::string(kRoots[random() % std::size(kRoots)]) + " " +
                                  kRoots[random() % std::size(kRoots)];
        const auto start = Clock::now();
        found += course.Search(words, 20).size();
        times.push_back(Milliseconds(Clock::now() - start) * 1000);
    }
    std::sort(times.begin(), times.end());

    // The index alone, built from the pages' text, against that text.
    std::vector<search::PageText> texts;
    std::size_t textBytes = 0;
    for (const search::CoursePage& page : search::TablePages(folder)) {
        texts.push_back(search::ExtractPageText(search::DecodePage(*check::ReadBytes(page.file, course::kMaxPageFileBytes).bytes)));
        textBytes += texts.back().title.size() + texts.back().text.size();
    }
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    search::Index index;
    for (std::size_t i = 0; i < texts.size(); ++i) index.Put(i, texts[i].title, texts[i].text);
    const std::size_t after = HeapInUse();

    // The index's lookup alone, without the pages' text around the matches.
    std::vector<double> lookups;
    for (int i = 0; i < 400; ++i) {
        const search::ParsedQuery query =
            search::ParseQuery(std::string(kRoots[random() % std::size(kRoots)]) + " " +
                               kRoots[random() % std::size(kRoots)]);
        const auto start = Clock::now();
        index.Find(query, 20);
        lookups.push_back(Milliseconds(Clock::now() - start) * 1000);
    }
    std::sort(lookups.begin(), lookups.end());
    std::printf("%.0f %.0f %zu %zu %zu %zu %.0f\n", times[times.size() / 2],
                times[times.size() * 9 / 10], found / times.size(), textBytes, after - before,
                course.PageCount(), lookups[lookups.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "--make" && argc == 4) {
        MakeCourse(argv[2], std::stoi(argv[3]));
        return 0;
    }
    if (mode == "--build" && argc == 3) return Build(argv[2]);
    if (mode == "--queries" && argc == 3) return Queries(argv[2]);
    std::fprintf(stderr, "usage: %s --make FOLDER PAGES | --build FOLDER | --queries FOLDER\n",
                 argv[0]);
    return 2;
}
