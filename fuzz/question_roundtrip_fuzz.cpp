// Any editor table: WriteQuestionLines either refuses it (and then some written question fails
// CheckQuestionContent) or gives lines that save, load and read back as the same questions,
// left-out questions dropped and text closed up.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/question_lines.h"
#include "fuzz/support.h"
#include "quiz/cp1251.h"
#include "quiz/question_file.h"

namespace {

// Mostly text a question file can hold, sometimes markers, line breaks or bytes that are not
// UTF-8 at all.
std::string Field(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 15)) {
        case 0:
            return input.ConsumeRandomLengthString(12);
        case 1:
            return std::string(1, input.PickValueInArray({'.', '"', '/', ':'}));
        case 2:
            return "";
        default:
            return quiz::DecodeWindows1251(input.ConsumeRandomLengthString(24));
    }
}

quiz::EditorTable MakeTable(FuzzedDataProvider& input) {
    quiz::EditorTable table;
    table.QuestionCount = input.ConsumeIntegralInRange<std::uint8_t>(0, quiz::kMaxQuestions);
    for (int n = 1; n <= quiz::kMaxQuestions && input.remaining_bytes() > 0; ++n) {
        quiz::EditorQuestion& q = table.question(n);
        q.picture = Field(input);
        const int lines = input.ConsumeIntegralInRange(0, quiz::kMaxTextLines);
        for (int k = 0; k < lines; ++k) q.text[input.ConsumeIntegralInRange(0, 9)] = Field(input);
        for (std::string& answer : q.otvet) answer = Field(input);
        for (std::string& points : q.bal) points = Field(input);
    }
    return table;
}

// The table as a file gives it back: only questions with a first text line, renumbered, their
// text closed up; empty slots after them.
quiz::EditorTable AsWritten(const quiz::EditorTable& table) {
    quiz::EditorTable result;
    int count = 0;
    for (int n = 1; n <= table.QuestionCount; ++n) {
        quiz::EditorQuestion q = table.question(n);
        if (q.text[0].empty()) continue;
        quiz::EditorQuestion& out = result.question(++count);
        out = q;
        out.text = {};
        std::size_t k = 0;
        for (const std::string& line : q.text) {
            if (!line.empty()) out.text[k++] = line;
        }
    }
    result.QuestionCount = static_cast<std::uint8_t>(count);
    return result;
}

bool SomeQuestionRefused(const quiz::EditorTable& table) {
    for (int n = 1; n <= table.QuestionCount; ++n) {
        if (table.question(n).text[0].empty()) continue;
        try {
            quiz::CheckQuestionContent(table.question(n), n);
        } catch (const quiz::QuestionFileError&) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile file("questions.txt");
    FuzzedDataProvider input(data, size);
    const quiz::EditorTable table = MakeTable(input);
    quiz::Lines lines;
    try {
        lines = quiz::WriteQuestionLines(table);
    } catch (const quiz::QuestionFileError&) {
        FUZZ_CHECK(SomeQuestionRefused(table));
        return 0;
    }
    FUZZ_CHECK(!SomeQuestionRefused(table));
    quiz::SaveQuestionLines(lines, file.Path());
    FUZZ_CHECK(quiz::LoadQuestionLines(file.Path()) == lines);
    const quiz::EditorTable expected = AsWritten(table);
    FUZZ_CHECK(quiz::ReadEditorQuestions(lines) == expected);
    FUZZ_CHECK(quiz::WriteQuestionLines(expected) == lines);
    return 0;
}
