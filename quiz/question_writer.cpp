#include "quiz/cp1251.h"
#include "quiz/file_messages.h"
#include "quiz/question_file.h"

namespace quiz {
namespace {

void CheckField(const std::string& value, int number, const std::string& field) {
    const std::string where = "Вопрос " + std::to_string(number) + ": " + field;
    if (value == kPictureMarker || value == kTextMarker || value == kAnswersMarker ||
        value == kPointsMarker)
        throw QuestionFileError(where + " не может состоять из одного знака " + Quoted(value) +
                                " — это знак разметки файла вопросов");
    if (HasLineBreak(value)) throw QuestionFileError(where + " содержит перевод строки");
    if (const std::optional<Unencodable> bad = FindUnencodable(value)) {
        if (bad->invalidUtf8) throw QuestionFileError(where + " содержит испорченный текст");
        throw QuestionFileError(where + " содержит знак «" + bad->character +
                                "», которого нет в кодировке Windows-1251");
    }
}

}  // namespace

void CheckQuestionContent(const EditorQuestion& question, int number) {
    CheckField(question.picture, number, "путь к картинке");
    for (std::size_t k = 0; k < question.text.size(); ++k)
        if (!question.text[k].empty())
            CheckField(question.text[k], number, "строка " + std::to_string(k + 1) + " текста");
    for (std::size_t k = 0; k < kAnswerCount; ++k) {
        CheckField(question.otvet[k], number, "ответ " + std::string(kAnswerLetters[k]));
        CheckField(question.bal[k], number, "баллы ответа " + std::string(kAnswerLetters[k]));
    }
}

Lines WriteQuestionLines(const EditorTable& table) {
    Lines lines;
    for (int n = 1; n <= table.QuestionCount; ++n) {
        const EditorQuestion& q = table.question(n);
        if (q.text[0].empty()) continue;
        CheckQuestionContent(q, n);
        lines.emplace_back(kPictureMarker);
        lines.push_back(q.picture);
        lines.emplace_back(kTextMarker);
        for (const std::string& line : q.text)
            if (!line.empty()) lines.push_back(line);
        lines.emplace_back(kAnswersMarker);
        lines.insert(lines.end(), q.otvet.begin(), q.otvet.end());
        lines.emplace_back(kPointsMarker);
        lines.insert(lines.end(), q.bal.begin(), q.bal.end());
    }
    return lines;
}

}  // namespace quiz
