// Opening the course table and filling the contents tree from it, as start-up and every
// section command do.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"

namespace {

// A table of `rows` records forming a tree of chapters with five sections each.
std::string WriteTable(int rows) {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char folder[] = "/tmp/course_bench_XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    const std::string path = std::string(folder) + "/table.dbf";
    course::Table table;
    table.Open(path);
    int chapter = 0;
    for (int i = 0; i < rows; ++i) {
        table.Append();
        table.SetField("abs_ind", std::to_string(i));
        const bool isChapter = i % 6 == 0;
        // A section stores the `abs_ind` of the latest chapter as its parent: row 8 gets "6", the
        // row where 8 / 6 rounds down to a chapter start.
        if (isChapter) chapter = i;
        table.SetField("teory_lev", isChapter || chapter == 0 ? "0" : std::to_string(chapter));
        table.SetField("teory", (isChapter ? "Глава " : "Раздел ") + std::to_string(i));
        table.SetField("teory_path", "Info\\teory\\page" + std::to_string(i) + ".html");
        table.Post();
    }
    return path;
}

// The file is written once, before the timed loop. Every iteration builds its own table and tree,
// so the cost of opening, filling and destroying both is measured.
void OpenAndFillTree(benchmark::State& state) {
    const std::string path = WriteTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        course::Table table;
        table.Open(path);
        course::ContentsTree tree;
        course::FillContentsTree(table, course::kTheory, tree);
        benchmark::DoNotOptimize(tree.Count());
    }
    ::unlink(path.c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
}

// The table is opened once outside the timed loop, so only lookups are measured.
void LookupEveryNode(benchmark::State& state) {
    const std::string path = WriteTable(static_cast<int>(state.range(0)));
    course::Table table;
    table.Open(path);
    for (auto _ : state) {
        // With 1000 rows the keys run 0, 50, ... 950, so one reported iteration is the time of 20
        // lookups, each for a key WriteTable stored.
        for (long i = 0; i < state.range(0); i += 50) {
            benchmark::DoNotOptimize(table.Lookup("abs_ind", i, "teory_path"));
        }
    }
    table.Close();
    ::unlink(path.c_str());
    ::rmdir(path.substr(0, path.rfind('/')).c_str());
}

}  // namespace

BENCHMARK(OpenAndFillTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupEveryNode)->Arg(1000)->Unit(benchmark::kMicrosecond);
