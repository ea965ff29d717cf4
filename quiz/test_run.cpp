#include "quiz/test_run.h"

#include <stdexcept>

#include "quiz/run_texts.h"

namespace quiz {

TestRun::TestRun(PictureLoader& pictures) : pictures_(pictures) {}

void TestRun::Enable(Control control, bool on) {
    screen_.enabled[static_cast<std::size_t>(control)] = on;
}

void TestRun::OpeningReset() {
    Disable(Control::Start);
    Disable(Control::Done);
    Disable(Control::AnswerButtons);
    Disable(Control::StartItem);
    clockRunning_ = false;
}

std::string TestRun::LoadQuestionFile(const std::string& path) {
    return LoadQuestions(LoadQuestionLines(path));
}

std::string TestRun::LoadQuestions(const Lines& lines) {
    questions_ = ReadTestQuestions(lines);
    currentQuestion_ = static_cast<std::uint8_t>(questions_.QuestionCount + 1);

    const std::vector<int> missing = FindMissingPictures(questions_);
    if (!missing.empty()) {
        std::string message = "Не найдены файлы картинок:";
        for (const int n : missing)
            message += "\n" + MissingPictureEntry(questions_.question(n).picture);
        return message;
    }
    Enable(Control::Start);
    Enable(Control::StartItem);
    Disable(Control::OpenItem);
    elapsedSeconds_ = 0;
    return {};
}

void TestRun::StartTestRun(std::string_view decimalSeparator) {
    // Read first, so that a duration that is not a number starts nothing.
    const double limit = DurationMinutes(durationText_, decimalSeparator) * 60;

    for (int n = 1; n <= questions_.QuestionCount; ++n) chosenAnswer_[n - 1] = 0;
    currentQuestion_ = 1;
    ShowQuestion(1);
    screen_.markedAnswer = 0;
    if (questions_.QuestionCount > 1) Enable(Control::Next);
    Disable(Control::Start);
    Enable(Control::AnswerButtons);
    Disable(Control::TestMenu);
    clockRunning_ = true;
    timeLimitSeconds_ = limit;
}

void TestRun::PreviousQuestion() {
    if (currentQuestion_ < 2) return;
    --currentQuestion_;
    ShowQuestion(currentQuestion_);
    Enable(Control::Next);
    ShowChosenAnswer(currentQuestion_);
    if (currentQuestion_ == 1) Disable(Control::Back);
}

void TestRun::NextQuestion() {
    if (currentQuestion_ >= questions_.QuestionCount) return;
    ++currentQuestion_;
    ShowQuestion(currentQuestion_);
    Enable(Control::Back);
    ShowChosenAnswer(currentQuestion_);
    if (currentQuestion_ == questions_.QuestionCount) Disable(Control::Next);
}

void TestRun::ChooseAnswer(int answer) {
    if (answer < 1 || answer > kAnswerCount) throw std::out_of_range("answer out of range");
    if (currentQuestion_ < 1 || currentQuestion_ > kMaxQuestions) return;
    chosenAnswer_[currentQuestion_ - 1] = static_cast<std::uint8_t>(answer);
    screen_.markedAnswer = answer;
    CheckAllAnswered();
}

void TestRun::ClockTick() {
    if (!clockRunning_) return;
    ++elapsedSeconds_;
    screen_.minutes = ClockField(elapsedSeconds_ / 60);
    screen_.seconds = ClockField(elapsedSeconds_ % 60);
    if (elapsedSeconds_ >= timeLimitSeconds_) FinishTestRun();
}

void TestRun::FinishByStudent() {
    FinishTestRun();
    Enable(Control::TestMenu);
    screen_.answers = {};
}

void TestRun::SetDurationText(const std::string& text) { durationText_ = text; }

void TestRun::CloseWindow() {
    Enable(Control::TestMenu);
    Enable(Control::OpenItem);
    Enable(Control::StartItem);
    Enable(Control::DurationItem);
}

void TestRun::ShowQuestion(int n) {
    const TestQuestion& q = questions_.question(n);
    screen_.questionText.clear();
    for (const std::string& line : q.text)
        if (!line.empty()) screen_.questionText += line + "\n";
    screen_.answers = q.otvet;
    screen_.questionNumber = std::to_string(n);
    screen_.picture.clear();
    if (!q.picture.empty()) {
        pictures_.LoadPicture(q.picture);
        screen_.picture = q.picture;
    }
}

void TestRun::ShowChosenAnswer(int n) { screen_.markedAnswer = ChosenAnswer(n); }

void TestRun::CheckAllAnswered() {
    for (int n = 1; n <= questions_.QuestionCount; ++n)
        if (chosenAnswer_[n - 1] == 0) return;
    Enable(Control::Done);
}

void TestRun::FinishTestRun() {
    std::int32_t score = 0;
    for (int n = 1; n <= questions_.QuestionCount; ++n) {
        const int chosen = chosenAnswer_[n - 1];
        if (chosen != 0) score += questions_.question(n).bal[chosen - 1];
    }
    screen_.result = std::to_string(score) + ScoreWord(score);
    screen_.resultShown = true;
    clockRunning_ = false;
    Disable(Control::AnswerButtons);
    Disable(Control::Back);
    Disable(Control::Next);
    Disable(Control::Done);
}

}  // namespace quiz
