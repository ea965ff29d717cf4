#include "quiz/test_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"
#include "quiz/run_texts.h"

namespace quiz {
namespace {

using file_replace::test_support::ThrownMessage;

using file_replace::test_support::ScratchFolder;
using file_replace::test_support::WriteBytes;

class FakePictures final : public PictureLoader {
public:
    void LoadPicture(const std::string& path) override {
        if (broken.count(path)) throw std::runtime_error("Cannot open file \"" + path + "\"");
        loaded.push_back(path);
    }
    std::set<std::string> broken;
    std::vector<std::string> loaded;
};

// Question n: text "Вопрос n", answer k worth n*k points unless given.
Lines Group(int n, const std::string& picture = "", const Lines& points = {}) {
    Lines group{".",
                picture,
                "\"",
                "Вопрос " + std::to_string(n),
                "вторая строка",
                "/",
                "a" + std::to_string(n),
                "b",
                "c",
                "d",
                ":"};
    for (int k = 1; k <= 4; ++k)
        group.push_back(points.empty() ? std::to_string(n * k) : points[k - 1]);
    return group;
}

Lines Join(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Lines Questions(int count) {
    Lines lines;
    for (int n = 1; n <= count; ++n) {
        const Lines g = Group(n);
        lines.insert(lines.end(), g.begin(), g.end());
    }
    return lines;
}

class TestRunTest : public ::testing::Test {
protected:
    TestRunTest() { run_.OpeningReset(); }

    bool On(Control c) const { return run_.Screen().Enabled(c); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) run_.ClockTick();
    }
    void LoadAndStart(int count) {
        ASSERT_EQ(run_.LoadQuestions(Questions(count)), "");
        run_.StartTestRun(",");
    }

    FakePictures pictures_;
    TestRun run_{pictures_};
};

TEST(ScoreWord, FollowsTheLastDigitExceptElevenToEighteen) {
    for (const int total : {0, 5, 10, 11, 14, 18, 19, 20, 25, 100, 1000})
        EXPECT_EQ(ScoreWord(total), "  баллов") << total;
    for (const int total : {1, 21, 101, 111}) EXPECT_EQ(ScoreWord(total), "  балл") << total;
    for (const int total : {2, 4, 22, 112}) EXPECT_EQ(ScoreWord(total), "  балла") << total;
}

TEST(DurationMinutes, ReadsTheLocalesDecimalSeparator) {
    const struct {
        std::string text;
        std::string separator;
        double minutes;
    } good[] = {
        {"30", ",", 30},   {"  30", ",", 30}, {"1,5", ",", 1.5},   {" +1,25 ", ",", 1.25},
        {"-2", ",", -2},   {"0", ",", 0},     {",5", ",", 0.5},    {"2,", ",", 2},
        {"1.5", ".", 1.5}, {"1e1", ",", 10},  {"15E-1", ",", 1.5},
    };
    for (const auto& c : good)
        EXPECT_DOUBLE_EQ(DurationMinutes(c.text, c.separator), c.minutes) << c.text;

    for (const std::string bad :
         {"1.5", "abc", "", "  ", ",", "1,5,", "1 5", "1e", "--1", "1e999"}) {
        EXPECT_EQ(ThrownMessage<std::runtime_error>([&] { DurationMinutes(bad, ","); }),
                  "'" + bad + "' is not a valid floating point value");
    }
}

TEST(CentredOrigin, RoundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(CentredOrigin(100, 400, 100), 250);
    EXPECT_EQ(CentredOrigin(100, 401, 100), 250) << "250.5";
    EXPECT_EQ(CentredOrigin(100, 403, 100), 252) << "251.5";
    EXPECT_EQ(CentredOrigin(0, 100, 300), -100);
    EXPECT_EQ(CentredOrigin(0, 101, 300), -100) << "-99.5";
}

TEST_F(TestRunTest, OpeningResetDisablesTheRunControlsAndStopsTheClock) {
    for (const Control c :
         {Control::Start, Control::Done, Control::AnswerButtons, Control::StartItem})
        EXPECT_FALSE(On(c));
    for (const Control c : {Control::Back, Control::Next, Control::TestMenu, Control::OpenItem,
                            Control::DurationItem})
        EXPECT_TRUE(On(c));
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_EQ(run_.Screen().minutes, "00");
}

TEST_F(TestRunTest, LoadMakesTheTestStartableAndLeavesTheScreen) {
    ASSERT_EQ(run_.LoadQuestions(Questions(3)), "");
    EXPECT_EQ(run_.Questions().QuestionCount, 3);
    EXPECT_EQ(run_.CurrentQuestion(), 4);
    EXPECT_TRUE(On(Control::Start));
    EXPECT_TRUE(On(Control::StartItem));
    EXPECT_FALSE(On(Control::OpenItem));
    EXPECT_EQ(run_.Screen().questionText, "");

    // Before a start "< Назад" shows the last question.
    run_.PreviousQuestion();
    EXPECT_EQ(run_.Screen().questionNumber, "3");
}

TEST_F(TestRunTest, MissingPicturesAreListedAndTheTestCannotStart) {
    ScratchFolder folder;
    WriteBytes(folder.Path("есть.png"), "png");
    Lines lines;
    for (int n = 1; n <= 8; ++n) {
        const std::string picture = n == 3 || n == 7 ? folder.Path("нет" + std::to_string(n))
                                    : n == 5         ? folder.Path("есть.png")
                                                     : "";
        const Lines g = Group(n, picture);
        lines.insert(lines.end(), g.begin(), g.end());
    }
    EXPECT_EQ(run_.LoadQuestions(lines),
              "Не найдены файлы картинок:\n" + folder.Path("нет3") + "\n" + folder.Path("нет7"));
    EXPECT_FALSE(On(Control::Start));
    EXPECT_FALSE(On(Control::StartItem));
    EXPECT_TRUE(On(Control::OpenItem));
}

TEST_F(TestRunTest, PicturesThatAreNoFilesAreListedWithTheReason) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("канал").c_str(), 0600), 0);
    const std::string pictures[] = {folder.Path("канал"), "/dev/zero", folder.Path("нет"),
                                    folder.Root().string()};
    Lines lines;
    for (int n = 1; n <= 4; ++n) {
        const Lines g = Group(n, pictures[n - 1]);
        lines.insert(lines.end(), g.begin(), g.end());
    }
    EXPECT_EQ(run_.LoadQuestions(lines), "Не найдены файлы картинок:\n" + folder.Path("канал") +
                                             " (не является обычным файлом)\n"
                                             "/dev/zero (не является обычным файлом)\n" +
                                             folder.Path("нет") + "\n" + folder.Root().string() +
                                             " (не является обычным файлом)");
    EXPECT_FALSE(On(Control::Start));
}

TEST_F(TestRunTest, AFileThatCannotBeReadChangesNothing) {
    ASSERT_EQ(run_.LoadQuestions(Questions(2)), "");
    run_.CloseWindow();
    run_.OpeningReset();
    EXPECT_THROW(run_.LoadQuestions(Group(1, "", {"1", "x", "0", "0"})), QuestionFileError);
    EXPECT_THROW(run_.LoadQuestionFile("/нет/такого/файла"), QuestionFileError);
    EXPECT_EQ(run_.Questions().QuestionCount, 2);
    EXPECT_FALSE(On(Control::Start));
    EXPECT_TRUE(On(Control::OpenItem));
}

TEST_F(TestRunTest, StartShowsQuestionOneAndLocksTheMenu) {
    LoadAndStart(3);
    EXPECT_EQ(run_.CurrentQuestion(), 1);
    EXPECT_EQ(run_.Screen().questionNumber, "1");
    EXPECT_EQ(run_.Screen().questionText, "Вопрос 1\nвторая строка\n");
    EXPECT_EQ(run_.Screen().answers, (std::array<std::string, 4>{"a1", "b", "c", "d"}));
    EXPECT_EQ(run_.Screen().picture, "");
    EXPECT_EQ(run_.Screen().markedAnswer, 0);
    EXPECT_TRUE(On(Control::AnswerButtons));
    EXPECT_FALSE(On(Control::Start));
    EXPECT_FALSE(On(Control::TestMenu));
    EXPECT_TRUE(run_.ClockRunning());
    EXPECT_DOUBLE_EQ(run_.TimeLimitSeconds(), 30 * 60);
}

TEST_F(TestRunTest, MovingShowsTheStoredAnswersAndSwitchesTheButtons) {
    LoadAndStart(3);
    run_.ChooseAnswer(2);
    run_.NextQuestion();
    EXPECT_EQ(run_.Screen().questionNumber, "2");
    EXPECT_EQ(run_.Screen().markedAnswer, 0);
    EXPECT_TRUE(On(Control::Back));
    run_.ChooseAnswer(4);
    run_.NextQuestion();
    EXPECT_FALSE(On(Control::Next)) << "on the last question";
    run_.NextQuestion();
    EXPECT_EQ(run_.CurrentQuestion(), 3);

    run_.PreviousQuestion();
    EXPECT_EQ(run_.Screen().markedAnswer, 4);
    EXPECT_TRUE(On(Control::Next));
    run_.PreviousQuestion();
    EXPECT_EQ(run_.Screen().markedAnswer, 2);
    EXPECT_FALSE(On(Control::Back)) << "on question 1";
    run_.PreviousQuestion();
    EXPECT_EQ(run_.CurrentQuestion(), 1);
}

TEST_F(TestRunTest, StartEnablesNextOnlyWithMoreThanOneQuestion) {
    LoadAndStart(2);
    run_.NextQuestion();
    ASSERT_FALSE(On(Control::Next));
    run_.FinishByStudent();
    run_.CloseWindow();
    run_.OpeningReset();

    LoadAndStart(1);
    EXPECT_FALSE(On(Control::Next));
    run_.FinishByStudent();
    run_.CloseWindow();
    run_.OpeningReset();

    LoadAndStart(2);
    EXPECT_TRUE(On(Control::Next));
}

TEST_F(TestRunTest, NextDoesNothingWithOneQuestion) {
    LoadAndStart(1);
    ASSERT_TRUE(On(Control::Next)) << "enabled since the window was created";
    run_.NextQuestion();
    EXPECT_EQ(run_.CurrentQuestion(), 1);
    EXPECT_EQ(run_.Screen().questionNumber, "1");
}

TEST_F(TestRunTest, DoneIsEnabledOnceEveryQuestionHasAnAnswer) {
    LoadAndStart(2);
    run_.ChooseAnswer(1);
    run_.ChooseAnswer(3);
    EXPECT_FALSE(On(Control::Done));
    run_.NextQuestion();
    run_.ChooseAnswer(2);
    EXPECT_TRUE(On(Control::Done));
    EXPECT_EQ(run_.ChosenAnswer(1), 3) << "a chosen answer can be changed";
}

TEST_F(TestRunTest, FinishingByTheStudentScoresAndUnlocksTheMenu) {
    LoadAndStart(2);
    run_.ChooseAnswer(3);  // 3 points
    run_.NextQuestion();
    run_.ChooseAnswer(2);  // 4 points
    run_.FinishByStudent();
    EXPECT_TRUE(run_.Screen().resultShown);
    EXPECT_EQ(run_.Screen().result, "7  баллов");
    EXPECT_FALSE(run_.ClockRunning());
    for (const Control c : {Control::AnswerButtons, Control::Back, Control::Next, Control::Done})
        EXPECT_FALSE(On(c));
    EXPECT_TRUE(On(Control::TestMenu));
    EXPECT_EQ(run_.Screen().answers, (std::array<std::string, 4>{}));
    EXPECT_EQ(run_.Screen().questionText, "Вопрос 2\nвторая строка\n");
}

TEST_F(TestRunTest, ClockShowsMinutesAndSeconds) {
    run_.SetDurationText("1000");
    LoadAndStart(1);
    const struct {
        int elapsed;
        const char* minutes;
        const char* seconds;
    } cases[] = {{9, "00", "09"}, {60, "01", "00"}, {612, "10", "12"}, {6000, "100", "00"}};
    for (const auto& c : cases) {
        Ticks(c.elapsed - run_.ElapsedSeconds());
        EXPECT_EQ(run_.Screen().minutes, c.minutes) << c.elapsed;
        EXPECT_EQ(run_.Screen().seconds, c.seconds) << c.elapsed;
    }
}

TEST_F(TestRunTest, TimeOutScoresOnlyTheAnsweredQuestions) {
    run_.SetDurationText("0,1");  // six seconds
    LoadAndStart(3);
    run_.NextQuestion();
    run_.ChooseAnswer(4);  // 8 points; questions 1 and 3 stay unanswered
    Ticks(5);
    EXPECT_TRUE(run_.ClockRunning());
    run_.ClockTick();
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_EQ(run_.Screen().result, "8  баллов");
    EXPECT_FALSE(On(Control::TestMenu)) << "only \"Закрыть\" is left";
    EXPECT_EQ(run_.Screen().answers[0], "a2") << "the answers stay on screen";
}

TEST_F(TestRunTest, TheDefaultDurationEndsOnTheTickShowingThirtyMinutes) {
    LoadAndStart(1);
    Ticks(30 * 60 - 1);
    EXPECT_TRUE(run_.ClockRunning());
    run_.ClockTick();
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_EQ(run_.Screen().minutes, "30");
    EXPECT_EQ(run_.Screen().seconds, "00");
}

TEST_F(TestRunTest, RestartCountsOnAndKeepsTheResultUntilTheNextFinish) {
    LoadAndStart(1);
    run_.ChooseAnswer(1);
    Ticks(5);
    run_.FinishByStudent();
    ASSERT_EQ(run_.Screen().result, "1  балл");

    run_.StartTestRun(",");
    EXPECT_EQ(run_.ChosenAnswer(1), 0);
    EXPECT_FALSE(On(Control::Done));
    EXPECT_EQ(run_.Screen().result, "1  балл");
    run_.ClockTick();
    EXPECT_EQ(run_.ElapsedSeconds(), 6);
    EXPECT_EQ(run_.Screen().seconds, "06");
    run_.ChooseAnswer(2);
    run_.FinishByStudent();
    EXPECT_EQ(run_.Screen().result, "2  балла");
}

TEST_F(TestRunTest, ANewDurationIsUsedAtTheNextStart) {
    ASSERT_EQ(run_.LoadQuestions(Questions(1)), "");
    run_.SetDurationText("1,5");
    EXPECT_TRUE(On(Control::Start));
    run_.StartTestRun(",");
    EXPECT_DOUBLE_EQ(run_.TimeLimitSeconds(), 90);

    run_.FinishByStudent();
    run_.SetDurationText(" 2 ");
    run_.StartTestRun(",");
    EXPECT_DOUBLE_EQ(run_.TimeLimitSeconds(), 120);
}

TEST_F(TestRunTest, ZeroDurationEndsTheRunAtTheFirstTick) {
    run_.SetDurationText("0");
    LoadAndStart(2);
    run_.ClockTick();
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_EQ(run_.Screen().result, "0  баллов");
}

TEST_F(TestRunTest, ADurationThatIsNotANumberStartsNothing) {
    ASSERT_EQ(run_.LoadQuestions(Questions(2)), "");
    run_.SetDurationText("полчаса");
    EXPECT_EQ(ThrownMessage<std::runtime_error>([&] { run_.StartTestRun(","); }),
              "'полчаса' is not a valid floating point value");
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_TRUE(On(Control::Start));
    EXPECT_TRUE(On(Control::TestMenu));
    EXPECT_FALSE(On(Control::AnswerButtons));
    EXPECT_EQ(run_.Screen().questionText, "");
}

TEST_F(TestRunTest, PicturesAreLoadedWhenTheirQuestionIsShown) {
    ScratchFolder folder;
    const std::string picture = folder.Path("порт.png");
    WriteBytes(picture, "png");
    const Lines lines = Join(Group(1, picture), Group(2));
    ASSERT_EQ(run_.LoadQuestions(lines), "");
    run_.StartTestRun(",");
    EXPECT_EQ(run_.Screen().picture, picture);
    EXPECT_EQ(pictures_.loaded, std::vector<std::string>{picture});
    run_.NextQuestion();
    EXPECT_EQ(run_.Screen().picture, "") << "the default picture";
}

TEST_F(TestRunTest, APictureThatCannotBeShownStopsTheStart) {
    ScratchFolder folder;
    const std::string picture = folder.Path("испорчена.png");
    WriteBytes(picture, "not a picture");
    pictures_.broken.insert(picture);
    ASSERT_EQ(run_.LoadQuestions(Join(Group(1, picture), Group(2))), "");
    EXPECT_THROW(run_.StartTestRun(","), std::runtime_error);
    EXPECT_EQ(run_.Screen().questionText, "Вопрос 1\nвторая строка\n") << "shown before";
    EXPECT_EQ(run_.Screen().picture, "");
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_TRUE(On(Control::Start));
    EXPECT_FALSE(On(Control::AnswerButtons));
}

TEST_F(TestRunTest, ClosingKeepsTheClockRunningUntilTheNextOpening) {
    run_.SetDurationText("0,05");  // three seconds
    LoadAndStart(1);
    run_.CloseWindow();
    for (const Control c :
         {Control::TestMenu, Control::OpenItem, Control::StartItem, Control::DurationItem})
        EXPECT_TRUE(On(c));
    EXPECT_TRUE(run_.ClockRunning());
    Ticks(3);
    EXPECT_FALSE(run_.ClockRunning()) << "timed out unseen";
    EXPECT_TRUE(run_.Screen().resultShown);

    LoadAndStart(1);
    run_.CloseWindow();
    run_.OpeningReset();
    EXPECT_FALSE(run_.ClockRunning());
    EXPECT_FALSE(On(Control::StartItem)) << "a loaded test has to be loaded again";
}

TEST_F(TestRunTest, AnEmptyFileCanBeStartedAndFinished) {
    LoadAndStart(0);
    EXPECT_EQ(run_.Screen().questionText, "");
    EXPECT_FALSE(On(Control::Done));
    run_.ChooseAnswer(1);
    EXPECT_TRUE(On(Control::Done)) << "no question is left without an answer";
    run_.FinishByStudent();
    EXPECT_EQ(run_.Screen().result, "0  баллов");
}

}  // namespace
}  // namespace quiz
