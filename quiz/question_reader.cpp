#include <charconv>
#include <optional>

#include "quiz/file_messages.h"
#include "quiz/question_file.h"

namespace quiz {
namespace {

bool IsMarker(std::string_view line) {
    return line == kPictureMarker || line == kTextMarker || line == kAnswersMarker ||
           line == kPointsMarker;
}

// Walks the lines of a file group by group. Every complaint names the question being read and
// the line, counted from 1.
class GroupReader {
public:
    explicit GroupReader(const Lines& lines) : lines_(lines) {}

    // Skips the empty lines before the next group; false when the file has no more groups.
    bool NextGroup() {
        while (pos_ < lines_.size() && lines_[pos_].empty()) ++pos_;
        if (pos_ == lines_.size()) return false;
        if (++question_ > kMaxQuestions)
            Fail("в файле больше " + std::to_string(kMaxQuestions) +
                 " вопросов, здесь начинается лишний");
        return true;
    }

    int Question() const { return question_; }

    // The marker line that must stand here; `complaint` says what was expected.
    void Marker(std::string_view marker, const std::string& missing, const std::string& complaint) {
        if (pos_ == lines_.size()) FailAtEnd(missing);
        if (lines_[pos_] != marker) Fail(complaint + ", а здесь " + Quoted(lines_[pos_]));
        ++pos_;
    }

    // A content line: anything but a marker alone. `asWhat` names it in the instrumental case,
    // `missing` in the genitive.
    const std::string& Content(const std::string& asWhat, const std::string& missing) {
        if (pos_ == lines_.size()) FailAtEnd(missing);
        const std::string& line = lines_[pos_];
        if (IsMarker(line))
            Fail("строка " + Quoted(line) + " — знак разметки файла и не может быть " + asWhat);
        ++pos_;
        return line;
    }

    // The text lines up to the answers marker.
    void Text(std::array<std::string, kMaxTextLines>& text) {
        std::size_t count = 0;
        for (;; ++pos_) {
            if (pos_ == lines_.size()) FailAtEnd("строки «/» после текста вопроса");
            const std::string& line = lines_[pos_];
            if (line == kAnswersMarker) break;
            if (IsMarker(line))
                Fail("текст вопроса должен кончаться строкой «/», а здесь " + Quoted(line));
            if (line.empty()) Fail("пустая строка в тексте вопроса");
            if (count == text.size())
                Fail("в тексте вопроса больше " + std::to_string(kMaxTextLines) + " строк");
            text[count++] = line;
        }
        if (count == 0) Fail("у вопроса нет текста: за строкой «\"» сразу стоит «/»");
        ++pos_;
    }

    void Answers(std::array<std::string, kAnswerCount>& otvet) {
        for (std::size_t k = 0; k < otvet.size(); ++k) {
            if (pos_ < lines_.size() && lines_[pos_] == kPointsMarker)
                Fail("ответов меньше четырёх: строка «:» стоит на месте ответа " +
                     std::string(kAnswerLetters[k]));
            const std::string letter = kAnswerLetters[k];
            otvet[k] = Content("ответом " + letter, "ответа " + letter);
        }
        if (pos_ < lines_.size() && !IsMarker(lines_[pos_]))
            Fail("ответов больше четырёх: после ответа d) должна стоять строка «:»");
        Marker(kPointsMarker, "строки «:» после ответов",
               "после ответа d) должна стоять строка «:»");
    }

    // The points line of answer k, with its line number for complaints about its value.
    const std::string& Points(std::size_t k) {
        const std::string ofAnswer = " баллов ответа " + std::string(kAnswerLetters[k]);
        return Content("числом" + ofAnswer, "числа" + ofAnswer);
    }

    [[noreturn]] void FailOnPrevious(const std::string& reason) const {
        Throw("Вопрос " + std::to_string(question_) + ", строка " + std::to_string(pos_) + ": " +
              reason);
    }

private:
    [[noreturn]] void Fail(const std::string& reason) const {
        Throw("Вопрос " + std::to_string(question_) + ", строка " + std::to_string(pos_ + 1) +
              ": " + reason);
    }

    [[noreturn]] void FailAtEnd(const std::string& missing) const {
        Throw("Вопрос " + std::to_string(question_) + " не дописан: файл кончается строкой " +
              std::to_string(lines_.size()) + ", нет " + missing);
    }

    [[noreturn]] static void Throw(const std::string& message) { throw QuestionFileError(message); }

    const Lines& lines_;
    std::size_t pos_ = 0;
    int question_ = 0;
};

// A whole number as the points line holds it: blanks, an optional sign, decimal digits; nothing
// when the line is not one or is beyond 32 bits.
std::optional<long> WholeNumber(const std::string& line) {
    std::size_t pos = line.find_first_not_of(' ');
    if (pos == std::string::npos) return std::nullopt;
    bool negative = false;
    if (line[pos] == '+' || line[pos] == '-') negative = line[pos++] == '-';
    if (pos == line.size() || line[pos] < '0' || line[pos] > '9') return std::nullopt;
    std::int64_t magnitude = 0;
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(line.data() + pos, end, magnitude);
    if (error != std::errc() || stop != end) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<long>(value);
}

template <typename Question, typename StorePoints>
QuestionTable<Question> ReadGroups(const Lines& lines, StorePoints storePoints) {
    QuestionTable<Question> table;
    GroupReader reader(lines);
    while (reader.NextGroup()) {
        Question& q = table.question(reader.Question());
        reader.Marker(kPictureMarker, "строки «.»", "вопрос должен начинаться строкой «.»");
        q.picture = reader.Content("строкой картинки", "строки картинки");
        reader.Marker(kTextMarker, "строки «\"» перед текстом вопроса",
                      "после строки картинки должна стоять строка «\"»");
        reader.Text(q.text);
        reader.Answers(q.otvet);
        for (std::size_t k = 0; k < kAnswerCount; ++k)
            storePoints(reader, q.bal[k], reader.Points(k));
        table.QuestionCount = static_cast<std::uint8_t>(reader.Question());
    }
    return table;
}

}  // namespace

bool PointsFit(const std::string& line) {
    const std::optional<long> value = WholeNumber(line);
    return value && *value >= 0 && *value <= UINT8_MAX;
}

std::string PointsOutOfRange(const std::string& line) {
    return "число баллов " + Quoted(line) + " вне пределов от 0 до 255";
}

TestTable ReadTestQuestions(const Lines& lines) {
    return ReadGroups<TestQuestion>(
        lines, [](const GroupReader& reader, std::uint8_t& slot, const std::string& line) {
            const std::optional<long> value = WholeNumber(line);
            if (!value) throw QuestionFileError("'" + line + "' is not a valid integer value");
            if (!PointsFit(line)) reader.FailOnPrevious(PointsOutOfRange(line));
            slot = static_cast<std::uint8_t>(*value);
        });
}

EditorTable ReadEditorQuestions(const Lines& lines) {
    return ReadGroups<EditorQuestion>(
        lines, [](const GroupReader&, std::string& slot, const std::string& line) { slot = line; });
}

}  // namespace quiz
