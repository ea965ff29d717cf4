#pragma once

// The timed test run of the test window, without the window: the questions of the last file
// read, the run's state, the clock, scoring, and what the window shows and enables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/question_file.h"

namespace quiz {

// The controls whose enabled state the run sets.
enum class Control {
    Back,           // "< Назад"
    Next,           // "Вперед >"
    Start,          // "Начать"
    Done,           // "Готово"
    AnswerButtons,  // the four radio buttons
    TestMenu,       // the whole "Тест" menu
    OpenItem,       // "Открыть файл вопросов"
    StartItem,      // "  Начать тестирование"
    DurationItem,   // " Время тестирования"
};
inline constexpr std::size_t kControlCount = 9;

// What the test window shows.
struct TestScreen {
    std::string questionNumber = "1";
    std::string questionText;  // each text line followed by a line break
    std::array<std::string, kAnswerCount> answers;
    std::string picture;   // the question's picture; empty shows the default picture
    int markedAnswer = 0;  // radio button marked, 1 to 4; 0 for none
    std::string minutes = "00";
    std::string seconds = "00";
    bool resultShown = false;  // the result and its heading, hidden until the first finish
    std::string result;
    std::array<bool, kControlCount> enabled{true, true, true, true, true, true, true, true, true};

    bool Enabled(Control control) const { return enabled[static_cast<std::size_t>(control)]; }
};

// Loads a question's picture into the picture box; throws when the file cannot be shown.
class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    virtual void LoadPicture(const std::string& path) = 0;
};

class TestRun {
public:
    explicit TestRun(PictureLoader& pictures);

    // Events of the window, in the order a student meets them.

    // Each time the window is shown.
    void OpeningReset();
    // Reads a question file. Returns the missing-pictures message, empty when every picture is
    // there and the test can be started. A file that cannot be read changes nothing.
    std::string LoadQuestionFile(const std::string& path);
    std::string LoadQuestions(const Lines& lines);
    // Refused, changing nothing, when DurationText is not a number.
    void StartTestRun(std::string_view decimalSeparator);
    void PreviousQuestion();
    void NextQuestion();
    void ChooseAnswer(int answer);  // 1 to 4
    void ClockTick();               // every second while the clock runs
    void FinishByStudent();
    void SetDurationText(const std::string& text);
    void CloseWindow();

    // Operations the events are made of.
    void ShowQuestion(int n);
    void ShowChosenAnswer(int n);
    void CheckAllAnswered();
    void FinishTestRun();

    const TestScreen& Screen() const { return screen_; }
    const TestTable& Questions() const { return questions_; }
    int CurrentQuestion() const { return currentQuestion_; }
    int ChosenAnswer(int n) const { return chosenAnswer_.at(static_cast<std::size_t>(n - 1)); }
    int ElapsedSeconds() const { return elapsedSeconds_; }
    double TimeLimitSeconds() const { return timeLimitSeconds_; }
    const std::string& DurationText() const { return durationText_; }
    bool ClockRunning() const { return clockRunning_; }

private:
    void Enable(Control control, bool on = true);
    void Disable(Control control) { Enable(control, false); }

    PictureLoader& pictures_;
    TestTable questions_;
    std::uint8_t currentQuestion_ = 0;
    std::array<std::uint8_t, kMaxQuestions> chosenAnswer_{};
    std::int32_t elapsedSeconds_ = 0;
    double timeLimitSeconds_ = 0;
    std::string durationText_ = "30";
    bool clockRunning_ = false;
    TestScreen screen_;
};

}  // namespace quiz
