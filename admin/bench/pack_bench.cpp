// Packing the course table and posting one edited record, through the topic editor.
//
//   admin_pack_bench                            Google Benchmark runs
//   admin_pack_bench generate FILE ROWS EVERY   writes a course table of ROWS records, every
//                                               EVERY-th one marked for deletion
//   admin_pack_bench pack FILE                  packs FILE once, prints the seconds taken

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "admin/topic_editor.h"
#include "course/table.h"

namespace {

// Writes a fresh table: an earlier file at `path` goes first, so the file ends with exactly `rows`
// records. `every` must be at least 1, as the marking loop steps by it. With 100000 rows and 3,
// records 0, 3, 6 and so on to 99999 are marked, 33334 in all, and a pack keeps 66666.
void Generate(const std::string& path, int rows, int every) {
    std::filesystem::remove(path);
    course::Table table;
    table.Open(path);
    for (int i = 0; i < rows; ++i) {
        table.Append();
        table.SetField("abs_ind", std::to_string(i % 1000));
        // Ties a row to the nearest multiple of seven below it, wrapped the same way as `abs_ind`.
        // Row 15 gets 14; row 1005 gets 1001 % 1000 = 1, which is what row 1001 holds as its
        // index. Multiples of seven get 0.
        table.SetField("teory_lev", std::to_string(i % 7 == 0 ? 0 : (i - i % 7) % 1000));
        table.SetField("teory", "Тема " + std::to_string(i));
        table.SetField("teory_path", "Info\\teory\\page" + std::to_string(i) + ".html");
        table.SetField("lab", "Работа " + std::to_string(i % 40));
        table.SetField("Stend_Path", "Info\\stend\\s" + std::to_string(i % 90) + ".html");
        table.Post();
    }
    for (int i = 0; i < rows; i += every) {
        table.Go(static_cast<std::size_t>(i));
        table.SetDeleted(true);
    }
}

double PackOnce(const std::string& path) {
    course::Table table;
    table.Open(path);
    admin::TopicEditor editor(table);
    const auto start = std::chrono::steady_clock::now();
    editor.Pack();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process id in the folder name keeps two runs at the same time apart. Creating a folder that
// exists is no error, so both files of one benchmark land together.
std::string Scratch(const char* name) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("admin_pack_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

void PackHundredThousandRows(benchmark::State& state) {
    const std::string source = Scratch("source.dbf");
    const std::string work = Scratch("work.dbf");
    Generate(source, 100000, 3);
    for (auto _ : state) {
        state.PauseTiming();
        // Packing removes the marked records from the file, so without a fresh copy the later
        // iterations would have nothing to remove.
        std::filesystem::copy_file(source, work, std::filesystem::copy_options::overwrite_existing);
        {
            // The inner block destroys the editor and the table while the timer is paused, which
            // keeps closing out of the measurement.
            course::Table table;
            table.Open(work);
            admin::TopicEditor editor(table);
            state.ResumeTiming();
            editor.Pack();
            state.PauseTiming();
            benchmark::DoNotOptimize(editor.RowCount());
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(std::filesystem::path(source).parent_path());
}

void PostOneEditedRecord(benchmark::State& state) {
    const std::string path = Scratch("post.dbf");
    Generate(path, 1000, 1000000);
    course::Table table;
    table.Open(path);
    admin::TopicEditor editor(table);
    int round = 0;
    for (auto _ : state) {
        editor.MoveTo(round % 1000);
        // The round number makes the text differ from what the row got 1000 rounds earlier; the
        // same text would change nothing and leave Post no work.
        editor.SetText(2, "Правка " + std::to_string(round++));
        editor.Post();
    }
    table.Close();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace

BENCHMARK(PackHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PostOneEditedRecord)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 5) {
        Generate(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    if (mode == "pack" && argc == 3) {
        std::printf("%.6f\n", PackOnce(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
