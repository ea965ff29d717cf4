// Reading and writing a question file of 50 questions, each with ten text lines, four answers
// and a picture path: the largest file the table holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "quiz/question_file.h"

namespace {

quiz::EditorTable FullTable() {
    quiz::EditorTable table;
    for (int n = 1; n <= quiz::kMaxQuestions; ++n) {
        quiz::EditorQuestion& q = table.question(n);
        for (int k = 0; k < quiz::kMaxTextLines; ++k)
            q.text[k] = "Вопрос " + std::to_string(n) + ", строка " + std::to_string(k + 1) +
                        ": какой регистр порта LPT1 расположен по адресу 379h?";
        q.otvet = {"регистр данных", "регистр состояния", "регистр управления",
                   "регистр делителя частоты"};
        q.bal = {"0", "1", "0", "0"};
        q.picture = "/home/teacher/Курс/картинки/вопрос " + std::to_string(n) + ".png";
    }
    table.QuestionCount = quiz::kMaxQuestions;
    return table;
}

std::string BenchFile() {
    return (std::filesystem::temp_directory_path() /
            ("velorna-bench-" + std::to_string(::getpid())))
        .string();
}

void SetFileCounters(benchmark::State& state, const std::string& path) {
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    state.counters["fileBytes"] = bytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WriteAndSave(benchmark::State& state) {
    const quiz::EditorTable table = FullTable();
    const std::string path = BenchFile();
    for (auto _ : state) quiz::SaveQuestionLines(quiz::WriteQuestionLines(table), path);
    SetFileCounters(state, path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteAndSave)->Unit(benchmark::kMicrosecond);

void BM_LoadAndReadTest(benchmark::State& state) {
    const std::string path = BenchFile();
    quiz::SaveQuestionLines(quiz::WriteQuestionLines(FullTable()), path);
    for (auto _ : state) {
        const quiz::TestTable table = quiz::ReadTestQuestions(quiz::LoadQuestionLines(path));
        benchmark::DoNotOptimize(table.QuestionCount);
    }
    SetFileCounters(state, path);
    state.counters["tableBytes"] = sizeof(quiz::TestTable);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndReadTest)->Unit(benchmark::kMicrosecond);

void BM_LoadAndReadEditor(benchmark::State& state) {
    const std::string path = BenchFile();
    quiz::SaveQuestionLines(quiz::WriteQuestionLines(FullTable()), path);
    for (auto _ : state) {
        const quiz::EditorTable table = quiz::ReadEditorQuestions(quiz::LoadQuestionLines(path));
        benchmark::DoNotOptimize(table.QuestionCount);
    }
    SetFileCounters(state, path);
    state.counters["tableBytes"] = sizeof(quiz::EditorTable);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndReadEditor)->Unit(benchmark::kMicrosecond);

// The parts without the disk.
void BM_WriteQuestionLines(benchmark::State& state) {
    const quiz::EditorTable table = FullTable();
    for (auto _ : state) benchmark::DoNotOptimize(quiz::WriteQuestionLines(table));
}
BENCHMARK(BM_WriteQuestionLines)->Unit(benchmark::kMicrosecond);

void BM_ReadTestQuestions(benchmark::State& state) {
    const quiz::Lines lines = quiz::WriteQuestionLines(FullTable());
    for (auto _ : state) {
        const quiz::TestTable table = quiz::ReadTestQuestions(lines);
        benchmark::DoNotOptimize(table.QuestionCount);
    }
}
BENCHMARK(BM_ReadTestQuestions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
