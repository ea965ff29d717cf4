#pragma once

// Question files: one test of up to 50 multiple-choice questions, Windows-1251 text on disk,
// one item per line, each question a group of lines cut into sections by marker lines:
//
//   .            kPictureMarker
//   <picture>    full path of the picture file, or an empty line for none
//   "            kTextMarker
//   <text>       1 to 10 non-empty lines of question text
//   /            kAnswersMarker
//   <answer> x4  answers a) to d)
//   :            kPointsMarker
//   <points> x4  points of answers a) to d), whole numbers
//
// Text in memory is UTF-8. A file is read whole or not at all: a file that breaks this layout is
// refused with a message naming the question and the line, and the caller's table stays as it
// was. Between groups only empty lines may stand; they are skipped.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quiz {

// The largest question file that is read: far beyond 50 questions of ten lines.
inline constexpr std::int64_t kMaxQuestionFileBytes = 16 * 1024 * 1024;

inline constexpr int kMaxQuestions = 50;
inline constexpr int kMaxTextLines = 10;
inline constexpr int kAnswerCount = 4;

inline constexpr std::string_view kPictureMarker = ".";
inline constexpr std::string_view kTextMarker = "\"";
inline constexpr std::string_view kAnswersMarker = "/";
inline constexpr std::string_view kPointsMarker = ":";

// The letters of answers 1 to 4, as messages name them.
inline constexpr const char* kAnswerLetters[kAnswerCount] = {"a)", "b)", "c)", "d)"};

// Every failure of reading, writing, loading or saving a question file. The message is the
// user's: Russian for the layout and the code page, the fixed texts for a file that cannot be
// opened or created and for points that are not a whole number.
class QuestionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Lines = std::vector<std::string>;

// One question. Slot k of a field is index k-1. Text slots are filled from the first; an empty
// slot stands for no line.
template <typename Points>
struct vopros {
    std::array<std::string, kMaxTextLines> text;
    std::array<std::string, kAnswerCount> otvet;  // a) to d)
    std::array<Points, kAnswerCount> bal{};       // points of a) to d)
    std::string picture;                         // empty for none

    bool operator==(const vopros&) const = default;
};

using TestQuestion = vopros<std::uint8_t>;   // points as numbers 0..255 (test window)
using EditorQuestion = vopros<std::string>;  // points as the lines read or typed (editor)

// kMaxQuestions slots numbered 1 to 50; questions 1 to QuestionCount are the file's.
template <typename Question>
struct QuestionTable {
    std::array<Question, kMaxQuestions> Questions{};
    std::uint8_t QuestionCount = 0;

    // Slot n, 1 to kMaxQuestions; std::out_of_range otherwise.
    Question& question(int n) { return Questions.at(Index(n)); }
    const Question& question(int n) const { return Questions.at(Index(n)); }

    bool operator==(const QuestionTable&) const = default;

private:
    static std::size_t Index(int n) {
        if (n < 1 || n > kMaxQuestions) throw std::out_of_range("question number out of range");
        return static_cast<std::size_t>(n - 1);
    }
};

using TestTable = QuestionTable<TestQuestion>;
using EditorTable = QuestionTable<EditorQuestion>;

// Lines of a text split at CR LF, lone CR and lone LF alike; a last line without a line break
// counts, the empty piece after a final line break does not.
Lines SplitLines(std::string_view text);

// The lines of a file, decoded from Windows-1251. Fails as ReadRegularFile does, with a bound of
// 16 MB.
Lines LoadQuestionLines(const std::string& path);

// Writes the lines in Windows-1251, each followed by CR LF, to a new file beside `path` and
// renames it over `path`, so a failed save leaves an existing file whole. Refuses, writing
// nothing, a line that Windows-1251 cannot hold or that holds a line break. Fails with
// "Cannot create file "<full path>". <reason>" when the file cannot be written. Through a
// symbolic link, the file it names is replaced; the new file keeps the old one's owner (when
// run as root), group and mode. Refuses to replace a FIFO or a device ("Файл «<full path>» не
// является обычным файлом") and a file with other hard links, which would keep the old lines.
// Removes first the new files that killed saves of the same file left beside it.
void SaveQuestionLines(const Lines& lines, const std::string& path);

// Whether a points line holds points the test window keeps: a whole number (blanks, an optional
// sign, decimal digits) from 0 to 255, the most one byte holds.
bool PointsFit(const std::string& line);

// Why a points line that is a whole number does not fit:
// "число баллов «<line>» вне пределов от 0 до 255".
std::string PointsOutOfRange(const std::string& line);

// The questions of a file's lines. Fails on a broken layout, on a points line that is not a
// whole number ("'<line>' is not a valid integer value") and on points outside 0..255.
TestTable ReadTestQuestions(const Lines& lines);

// The questions of a file's lines with points kept as text. Fails on a broken layout only.
EditorTable ReadEditorQuestions(const Lines& lines);

// Refuses (with the question number and the field) a question that the file cannot hold: a
// line that is a marker alone, holds a line break or has a character outside Windows-1251.
void CheckQuestionContent(const EditorQuestion& question, int number);

// The lines of a file holding questions 1 to QuestionCount. A question whose first text line is
// empty is left out, the ones after it move up; empty text slots are closed up. Every written
// question passes CheckQuestionContent first, so nothing is written that would not read back.
Lines WriteQuestionLines(const EditorTable& table);

// Ascending numbers of the questions 1 to QuestionCount whose picture path is not empty and
// names no regular file: nothing, a folder, a FIFO or a device.
std::vector<int> FindMissingPictures(const TestTable& table);

// A picture path FindMissingPictures found, as the test window lists it: the path, followed by
// " (не является обычным файлом)" when there is an entry of that name that is no regular file.
std::string MissingPictureEntry(const std::string& path);

}  // namespace quiz
