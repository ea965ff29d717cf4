// Any bytes as a question file opened in the editor: refused with QuestionFileError, or a
// well-formed table that the editor saves and opens again unchanged.
#include <cstddef>
#include <cstdint>

#include "fuzz/question_lines.h"
#include "fuzz/support.h"
#include "quiz/question_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quiz::Lines lines = fuzz::FileLines(data, size);
    quiz::EditorTable table;
    try {
        table = quiz::ReadEditorQuestions(lines);
    } catch (const quiz::QuestionFileError&) {
        return 0;
    }
    FUZZ_CHECK(fuzz::WellFormed(table));
    // What was read is what a file can hold, so writing it must succeed and read back the same.
    const quiz::Lines written = quiz::WriteQuestionLines(table);
    FUZZ_CHECK(quiz::ReadEditorQuestions(written) == table);
    return 0;
}
