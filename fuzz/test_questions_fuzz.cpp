// Any bytes as a question file read by the test window: refused with QuestionFileError, or a
// well-formed table that reads the same from the same lines again.
#include <cstddef>
#include <cstdint>

#include "fuzz/question_lines.h"
#include "fuzz/support.h"
#include "quiz/question_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quiz::Lines lines = fuzz::FileLines(data, size);
    quiz::TestTable table;
    try {
        table = quiz::ReadTestQuestions(lines);
    } catch (const quiz::QuestionFileError&) {
        return 0;
    }
    FUZZ_CHECK(fuzz::WellFormed(table));
    // The editor accepts whatever the test window accepts.
    const quiz::EditorTable editor = quiz::ReadEditorQuestions(lines);
    FUZZ_CHECK(editor.QuestionCount == table.QuestionCount);
    for (int n = 1; n <= table.QuestionCount; ++n) {
        FUZZ_CHECK(editor.question(n).text == table.question(n).text);
        FUZZ_CHECK(editor.question(n).otvet == table.question(n).otvet);
        FUZZ_CHECK(editor.question(n).picture == table.question(n).picture);
    }
    quiz::FindMissingPictures(table);
    return 0;
}
