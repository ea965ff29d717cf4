#include "admin/question_editor.h"

#include <gtest/gtest.h>

#include <deque>

#include "file_replace/test_support/scratch_folder.h"

namespace admin {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using SaveAnswer = EditorUi::SaveAnswer;

// The window as the tests see it: dialogs answered in advance, everything shown recorded.
class FakeUi final : public EditorUi {
public:
    std::deque<SaveAnswer> saveAnswers;                      // Cancel when empty
    std::deque<std::string> openFiles, saveFiles, pictures;  // cancelled when empty
    std::vector<std::string> messages, errors, prompts;
    // Counts cancelled save dialogs as well, so a test can tell a silent save from one that asked
    // for a name.
    int saveDialogs = 0;
    // Holds the last fields the editor sent. It changes only through ShowFields, so a test can
    // also see that nothing was redrawn.
    QuestionFields fields;
    std::string picture;  // shown picture, empty for the placeholder
    int focused = 0;

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    SaveAnswer AskSave(const std::string& text) override {
        prompts.push_back(text);
        return Next(saveAnswers, SaveAnswer::Cancel);
    }
    std::string ChooseFileToOpen() override { return Next(openFiles, std::string()); }
    std::string ChooseFileToSave() override {
        ++saveDialogs;
        return Next(saveFiles, std::string());
    }
    std::string ChoosePicture() override { return Next(pictures, std::string()); }
    void ShowFields(const QuestionFields& shown) override { fields = shown; }
    std::string unshowable;  // a picture file that cannot be shown
    // Like a picture that fails to load, a refusal returns false and leaves the shown picture as
    // it was. Other paths are accepted without looking at the disk.
    bool ShowPicture(const std::string& path) override {
        if (path == unshowable) return false;
        picture = path;
        return true;
    }
    void ShowPlaceholder() override { picture.clear(); }
    void FocusQuestionBox() override { ++focused; }

private:
    // Hands out answers in the order they were queued. The fallback is needed because front() on
    // an empty deque is undefined, and it makes an unscripted dialog act as cancelled.
    template <typename T>
    static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        // Copied before pop_front, which destroys the element.
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// A question that Store accepts as it stands, so a test can replace one part and know that this
// part caused the result.
QuestionFields Filled(std::vector<std::string> lines = {"Адрес регистра данных LPT1?"},
                      std::array<std::string, 4> points = {"1", "0", "0", "0"}) {
    return {std::move(lines), {"0x378", "0x379", "0x37A", "0x3F8"}, points};
}

// One question in file form: a dot, the picture path, a quote mark, the text, a slash, four
// answers, a colon and four points. With one text line that makes 14 lines, and the text is at
// index 3, which the tests below read from saved files.
quiz::Lines GroupLines(const std::string& text, const std::string& picture = "") {
    return {".",          picture,   "\"", text, "/", "да", "нет",
            "может быть", "никогда", ":",  "1",  "0", "0",  "0"};
}

class QuestionEditorTest : public ::testing::Test {
protected:
    // A question file of `count` questions named "Вопрос 1" and so on.
    std::string MakeFile(int count, const std::string& name = "test.txt") {
        quiz::Lines lines;
        for (int n = 1; n <= count; ++n) {
            const quiz::Lines group = GroupLines("Вопрос " + std::to_string(n));
            lines.insert(lines.end(), group.begin(), group.end());
        }
        const std::string path = folder_.Path(name);
        quiz::SaveQuestionLines(lines, path);
        return path;
    }

    // The path has to be queued first, because Open asks the window for it during the call.
    void OpenFile(const std::string& path) {
        ui_.openFiles.push_back(path);
        editor_.Open();
    }

    // "Создать" and a store of question 1.
    void NewWithOneQuestion() {
        editor_.New();
        editor_.Store(Filled());
    }

    ScratchFolder folder_;
    FakeUi ui_;
    // Built from ui_, so it must be declared after it.
    QuestionEditor editor_{ui_};
};

// Default-constructed elements describe the window with no file open.
EditorElements NoFile() { return {}; }

// Each expected state is copied from an earlier one and changed only where the step should make a
// difference, so an element that switches unexpectedly also fails the comparison.
TEST_F(QuestionEditorTest, ElementsFollowTheStates) {
    EditorElements afterNew = NoFile();
    afterNew.create = afterNew.open = false;
    afterNew.close = afterNew.save = afterNew.saveAs = true;
    afterNew.fields = afterNew.store = afterNew.picture = true;
    afterNew.number = "1";

    editor_.FormActivate();
    EXPECT_EQ(editor_.Elements(), NoFile());

    editor_.New();
    EXPECT_EQ(editor_.Elements(), afterNew);
    EXPECT_EQ(ui_.fields, QuestionFields{});
    EXPECT_EQ(ui_.focused, 1);

    editor_.Store(Filled());
    EditorElements afterStore = afterNew;
    // Adding becomes possible once the shown question is stored.
    afterStore.add = true;
    EXPECT_EQ(editor_.Elements(), afterStore);

    editor_.Add();
    EditorElements afterAdd = afterStore;
    // The new question is unstored, so adding is off again, and back is on because question 1 lies
    // before it.
    afterAdd.add = false;
    afterAdd.back = true;
    afterAdd.number = "2";
    EXPECT_EQ(editor_.Elements(), afterAdd);

    // Question 1 has text by now, so Close asks first; without an answer the fake would cancel and
    // the file would stay open.
    ui_.saveAnswers.push_back(SaveAnswer::No);
    editor_.Close();
    EXPECT_EQ(editor_.Elements(), NoFile());

    OpenFile(MakeFile(3));
    EditorElements afterOpen = afterNew;
    // A question read from a file counts as stored, so add is on at once, and forward is on
    // because two more questions follow.
    afterOpen.add = afterOpen.forward = true;
    EXPECT_EQ(editor_.Elements(), afterOpen);
    EXPECT_EQ(ui_.fields.lines, std::vector<std::string>{"Вопрос 1"});

    // Showing the window again always begins with no file, the fields as they were.
    editor_.FormActivate();
    EXPECT_EQ(editor_.Elements(), NoFile());
    EXPECT_EQ(ui_.fields.lines, std::vector<std::string>{"Вопрос 1"});
}

TEST_F(QuestionEditorTest, MovingSwitchesBackAndForward) {
    OpenFile(MakeFile(3));
    EXPECT_FALSE(editor_.Elements().back);
    EXPECT_TRUE(editor_.Elements().forward);

    editor_.Forward();
    EXPECT_EQ(editor_.CurrentQuestion(), 2);
    EXPECT_TRUE(editor_.Elements().back);
    EXPECT_TRUE(editor_.Elements().forward);
    editor_.Forward();
    EXPECT_EQ(editor_.CurrentQuestion(), 3);
    EXPECT_EQ(ui_.fields.lines, std::vector<std::string>{"Вопрос 3"});
    EXPECT_EQ(editor_.Elements().number, "3");
    EXPECT_FALSE(editor_.Elements().forward);
    // Forward on the last question changes nothing, even when it is called although its button is
    // off.
    editor_.Forward();
    EXPECT_EQ(editor_.CurrentQuestion(), 3);

    editor_.Back();
    editor_.Back();
    EXPECT_EQ(editor_.CurrentQuestion(), 1);
    EXPECT_FALSE(editor_.Elements().back);
    EXPECT_TRUE(editor_.Elements().forward);
    EXPECT_EQ(ui_.fields.lines, std::vector<std::string>{"Вопрос 1"});
}

TEST_F(QuestionEditorTest, OneQuestionFileLeavesForwardOff) {
    OpenFile(MakeFile(1));
    EXPECT_FALSE(editor_.Elements().forward);
    EXPECT_TRUE(editor_.Elements().add);
}

// One case for the refusal test: a label, fields with a single defect, and the message expected
// for it.
struct RefusedStore {
    const char* what;
    QuestionFields fields;
    const char* message;
};

class RefusedStoreTest : public QuestionEditorTest,
                         public ::testing::WithParamInterface<RefusedStore> {};

TEST_P(RefusedStoreTest, ChangesNothing) {
    OpenFile(MakeFile(2));
    ui_.pictures.push_back(folder_.Path("new.png"));
    editor_.ChoosePicture();
    const quiz::EditorTable before = editor_.Questions();
    const quiz::Lines linesBefore = editor_.QuestionLines();
    const EditorElements elementsBefore = editor_.Elements();

    editor_.Store(GetParam().fields);

    EXPECT_EQ(ui_.messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(editor_.Questions(), before);
    EXPECT_EQ(editor_.QuestionLines(), linesBefore);
    EXPECT_EQ(editor_.Elements(), elementsBefore);
    EXPECT_EQ(editor_.PendingPicture(), folder_.Path("new.png"));
}

// Replaces one answer or one points field; index 0 stands for a) and 3 for d). The fields come in
// by value, so the caller's copy is untouched.
QuestionFields With(QuestionFields fields, int answer, const std::string& text, bool points) {
    (points ? fields.points : fields.answers)[static_cast<std::size_t>(answer)] = text;
    return fields;
}

// Each case spoils one part of a valid question. An empty first line is refused even with text
// below it. 256 is the first value over the limit, and 99999999999 does not fit in 32 bits, so it
// must be reported and not wrapped into range. The range messages name the answer by letter: index
// 1 is b) and index 3 is d).
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedStoreTest,
    ::testing::Values(RefusedStore{"no lines", Filled({}), kFillMessage},
                      RefusedStore{"empty first line", Filled({"", "текст ниже"}), kFillMessage},
                      RefusedStore{"empty answer", With(Filled(), 2, "", false), kFillMessage},
                      RefusedStore{"empty points", With(Filled(), 3, "", true), kFillMessage},
                      RefusedStore{"plus sign", With(Filled(), 0, "+1", true), kPointsMessage},
                      RefusedStore{"minus sign", With(Filled(), 1, "-1", true), kPointsMessage},
                      RefusedStore{"blank before", With(Filled(), 2, " 1", true), kPointsMessage},
                      RefusedStore{"blank after", With(Filled(), 3, "1 ", true), kPointsMessage},
                      RefusedStore{"lone blank", With(Filled(), 0, " ", true), kPointsMessage},
                      RefusedStore{"letter", With(Filled(), 0, "1a", true), kPointsMessage},
                      // The test window keeps points in one byte and refuses a file with more.
                      RefusedStore{"points over one byte", With(Filled(), 1, "256", true),
                                   "Ошибка ввода данных.\rОтвет b): число баллов «256» вне "
                                   "пределов от 0 до 255."},
                      RefusedStore{"points beyond 32 bits", With(Filled(), 3, "99999999999", true),
                                   "Ошибка ввода данных.\rОтвет d): число баллов «99999999999» "
                                   "вне пределов от 0 до 255."},
                      RefusedStore{
                          "eleven lines",
                          Filled({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
                          kTooManyLinesMessage}),
    [](const auto& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so blanks are
        // replaced. The labels must also stay distinct, since they become test names.
        std::string name = param.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(QuestionEditorTest, LoneBlanksCountAsFilled) {
    editor_.New();
    // A blank is enough for text and answers, whereas a lone blank in the points is refused by the
    // cases above.
    QuestionFields fields = Filled({" "});
    fields.answers[1] = " ";
    editor_.Store(fields);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(editor_.Questions().question(1).text[0], " ");
    EXPECT_EQ(editor_.Questions().question(1).otvet[1], " ");
}

TEST_F(QuestionEditorTest, PointsOfDigitsAreStoredAsTyped) {
    editor_.New();
    // Points are kept as strings, so 007 keeps its zeros. 255 is the highest value accepted.
    editor_.Store(Filled({"Вопрос"}, {"10", "0", "007", "255"}));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(editor_.Questions().question(1).bal,
              (std::array<std::string, 4>{"10", "0", "007", "255"}));
}

TEST_F(QuestionEditorTest, ALineThatIsAMarkerAloneIsRefused) {
    editor_.New();
    // In the file a slash alone on a line ends the question text, so an answer of just that could
    // not be told from the marker when read back.
    editor_.Store(With(Filled(), 1, "/", false));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].find("ответ b)"), std::string::npos) << ui_.messages[0];
    // The refused question leaves its slot empty, and adding stays off as after any question not
    // yet stored.
    EXPECT_TRUE(editor_.Questions().question(1).text[0].empty());
    EXPECT_FALSE(editor_.Elements().add);
}

TEST_F(QuestionEditorTest, StoreReplacesTheLinesOfTheQuestion) {
    editor_.New();
    editor_.Store(Filled({"раз", "два", "три", "четыре", "пять"}));
    // The empty line in the middle is dropped, so the third entry moves up to slot 1.
    editor_.Store(Filled({"один", "", "три"}));

    const quiz::EditorQuestion& question = editor_.Questions().question(1);
    EXPECT_EQ(question.text[0], "один");
    EXPECT_EQ(question.text[1], "три");
    // The first store filled five slots. The rest must be cleared, or the lines from the longer
    // text would survive below the new one.
    for (std::size_t k = 2; k < question.text.size(); ++k) EXPECT_EQ(question.text[k], "");
    // The file lines hold a single group: the second store replaced the first one's lines and did
    // not append to them.
    EXPECT_EQ(editor_.QuestionLines(),
              (quiz::Lines{".", "", "\"", "один", "три", "/", "0x378", "0x379", "0x37A", "0x3F8",
                           ":", "1", "0", "0", "0"}));

    editor_.ShowQuestion(1);
    EXPECT_EQ(ui_.fields.lines, (std::vector<std::string>{"один", "три"}));
}

TEST_F(QuestionEditorTest, TenLinesFitAndEmptyLinesDoNotCount) {
    editor_.New();
    std::vector<std::string> lines;
    for (int k = 1; k <= 10; ++k) lines.push_back("строка " + std::to_string(k));
    // Makes eleven entries, one of them empty. Ten remain once it is dropped, so this passes where
    // eleven filled lines are refused, and the last one lands in slot 9.
    lines.insert(lines.begin() + 3, "");
    editor_.Store(Filled(lines));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(editor_.Questions().question(1).text[9], "строка 10");
}

TEST_F(QuestionEditorTest, AddAppendsAtTheEndWhicheverQuestionIsShown) {
    OpenFile(MakeFile(5));
    editor_.Forward();
    ASSERT_EQ(editor_.CurrentQuestion(), 2);

    editor_.Add();
    EXPECT_EQ(editor_.QuestionCount(), 6);
    EXPECT_EQ(editor_.CurrentQuestion(), 6);
    EXPECT_EQ(editor_.Elements().number, "6");
    EXPECT_EQ(ui_.fields, QuestionFields{});
    EXPECT_FALSE(editor_.Elements().add);

    // Not stored: the file's lines stay as they were read.
    const quiz::Lines read = editor_.QuestionLines();
    editor_.Store(Filled({""}));
    EXPECT_FALSE(editor_.Elements().add);
    editor_.Save();
    EXPECT_EQ(quiz::LoadQuestionLines(folder_.Path("test.txt")), read);

    editor_.Store(Filled({"Шестой"}));
    EXPECT_TRUE(editor_.Elements().add);
    EXPECT_EQ(quiz::ReadEditorQuestions(editor_.QuestionLines()).QuestionCount, 6);
}

TEST_F(QuestionEditorTest, AnAddedQuestionNeverStoredIsNotWritten) {
    NewWithOneQuestion();
    editor_.Add();
    ui_.saveFiles.push_back(folder_.Path("one.txt"));
    editor_.Save();
    const quiz::EditorTable written =
        quiz::ReadEditorQuestions(quiz::LoadQuestionLines(folder_.Path("one.txt")));
    EXPECT_EQ(written.QuestionCount, 1);
}

TEST_F(QuestionEditorTest, AddIsRefusedAtFiftyQuestions) {
    OpenFile(MakeFile(50));
    editor_.Add();
    // The limit is checked before anything changes, so neither the count nor the shown question
    // moves.
    EXPECT_EQ(ui_.messages, std::vector<std::string>{kQuestionLimitMessage});
    EXPECT_EQ(editor_.QuestionCount(), 50);
    EXPECT_EQ(editor_.CurrentQuestion(), 1);
}

TEST_F(QuestionEditorTest, AFileWithNoQuestionGetsTheFirstOneStored) {
    const std::string path = folder_.Path("empty.txt");
    quiz::SaveQuestionLines({}, path);
    OpenFile(path);
    EXPECT_EQ(editor_.QuestionCount(), 0);
    EXPECT_EQ(editor_.Elements().number, "1");

    editor_.Store(Filled());
    EXPECT_EQ(editor_.QuestionCount(), 1);
    editor_.Save();
    EXPECT_EQ(quiz::ReadEditorQuestions(quiz::LoadQuestionLines(path)).QuestionCount, 1);
}

TEST_F(QuestionEditorTest, PictureChosenIsStoredWithItsQuestionOnly) {
    const std::string picture = folder_.Path("lpt.png");
    file_replace::test_support::WriteBytes(picture, "png");
    OpenFile(MakeFile(2));

    ui_.pictures.push_back(picture);
    editor_.ChoosePicture();
    EXPECT_EQ(ui_.picture, picture);
    EXPECT_EQ(editor_.PendingPicture(), picture);
    editor_.Forward();
    EXPECT_EQ(editor_.PendingPicture(), "");
    EXPECT_EQ(ui_.picture, "");
    editor_.Store(Filled({"Вопрос 2"}));
    EXPECT_EQ(editor_.Questions().question(2).picture, "");

    editor_.Back();
    ui_.pictures.push_back(picture);
    editor_.ChoosePicture();
    editor_.Store(Filled({"Вопрос 1"}));
    EXPECT_EQ(editor_.Questions().question(1).picture, picture);
    EXPECT_EQ(editor_.PendingPicture(), "");
    editor_.Store(Filled({"Вопрос 1 ещё раз"}));
    EXPECT_EQ(editor_.Questions().question(1).picture, picture) << "kept without a new choice";

    editor_.Forward();
    editor_.Back();
    EXPECT_EQ(ui_.picture, picture);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(QuestionEditorTest, CancelledOrUnshowablePictureChangesNothing) {
    editor_.New();
    editor_.ChoosePicture();
    EXPECT_EQ(editor_.PendingPicture(), "");
    EXPECT_EQ(ui_.picture, "");

    ui_.unshowable = folder_.Path("broken.png");
    ui_.pictures.push_back(ui_.unshowable);
    editor_.ChoosePicture();
    EXPECT_EQ(editor_.PendingPicture(), "");
    EXPECT_EQ(ui_.picture, "");
}

TEST_F(QuestionEditorTest, MissingPictureIsReportedAndItsPathKept) {
    const std::string path = folder_.Path("pictures.txt");
    quiz::SaveQuestionLines(GroupLines("Вопрос", folder_.Path("gone.png")), path);
    OpenFile(path);
    EXPECT_EQ(ui_.messages, std::vector<std::string>{kMissingPictureMessage});
    EXPECT_EQ(ui_.picture, "");
    EXPECT_EQ(editor_.Questions().question(1).picture, folder_.Path("gone.png"));
}

TEST_F(QuestionEditorTest, UnreadableFileLeavesNoFileOpen) {
    OpenFile(folder_.Path("absent.txt"));
    ASSERT_EQ(ui_.errors.size(), 1u);
    EXPECT_NE(ui_.errors[0].find("Cannot open file"), std::string::npos);
    EXPECT_EQ(editor_.Elements(), NoFile());
    EXPECT_EQ(editor_.QuestionFileName(), "");
}

TEST_F(QuestionEditorTest, CancelledOpenDialogLeavesNoFileOpen) {
    editor_.Open();
    EXPECT_EQ(editor_.Elements(), NoFile());
    EXPECT_TRUE(ui_.errors.empty());
}

TEST_F(QuestionEditorTest, NewThenSaveAsksForANameAndWritesNoLines) {
    editor_.New();
    ui_.saveFiles.push_back(folder_.Path("new.txt"));
    editor_.Save();
    EXPECT_EQ(ui_.saveDialogs, 1);
    EXPECT_EQ(ReadAll(folder_.Path("new.txt")), "");
    EXPECT_EQ(editor_.QuestionFileName(), folder_.Path("new.txt"));
}

TEST_F(QuestionEditorTest, SaveWritesTheLinesOfTheLastStoreOnly) {
    const std::string path = MakeFile(1);
    OpenFile(path);
    editor_.Save();
    // The file has a name from opening, so Save writes to it without a dialog.
    EXPECT_EQ(ui_.saveDialogs, 0);
    EXPECT_EQ(quiz::LoadQuestionLines(path), GroupLines("Вопрос 1"));

    editor_.Store(Filled({"Новый текст"}));
    editor_.Save();
    EXPECT_EQ(quiz::LoadQuestionLines(path)[3], "Новый текст");
}

TEST_F(QuestionEditorTest, CancelledSaveAsKeepsTheName) {
    const std::string path = MakeFile(1);
    OpenFile(path);
    editor_.Store(Filled({"Изменённый"}));
    editor_.SaveAs();
    EXPECT_EQ(ui_.saveDialogs, 1);
    // The name changes only when a new one is chosen, so the Save below goes to the original file
    // and the dialog count stays at 1.
    EXPECT_EQ(editor_.QuestionFileName(), path);

    editor_.Save();
    EXPECT_EQ(ui_.saveDialogs, 1);
    EXPECT_EQ(quiz::LoadQuestionLines(path)[3], "Изменённый");
}

TEST_F(QuestionEditorTest, SaveAsRenamesTheFile) {
    OpenFile(MakeFile(1));
    ui_.saveFiles.push_back(folder_.Path("copy.txt"));
    editor_.SaveAs();
    EXPECT_EQ(editor_.QuestionFileName(), folder_.Path("copy.txt"));
    EXPECT_EQ(quiz::LoadQuestionLines(folder_.Path("copy.txt")), GroupLines("Вопрос 1"));
}

TEST_F(QuestionEditorTest, FailedSaveIsReportedAndKeepsTheName) {
    const std::string path = MakeFile(1);
    OpenFile(path);
    ui_.saveFiles.push_back(folder_.Path("no-such-folder/copy.txt"));
    editor_.SaveAs();
    ASSERT_EQ(ui_.errors.size(), 1u);
    EXPECT_NE(ui_.errors[0].find("Cannot create file"), std::string::npos);
    EXPECT_EQ(editor_.QuestionFileName(), path);
}

TEST_F(QuestionEditorTest, PromptAsksOnlyWhenQuestionOneHasText) {
    editor_.New();
    // AskSaveChanges returns true when the caller must stop, as after Cancel, and false when it
    // may go on. Question 1 has no text here, so it goes on without a prompt.
    EXPECT_FALSE(editor_.AskSaveChanges());
    EXPECT_TRUE(ui_.prompts.empty());

    editor_.Store(Filled());
    ui_.saveAnswers.push_back(SaveAnswer::No);
    EXPECT_FALSE(editor_.AskSaveChanges());
    EXPECT_EQ(ui_.prompts, std::vector<std::string>{kSavePrompt});
}

TEST_F(QuestionEditorTest, PromptAnswers) {
    const std::string path = MakeFile(1);
    OpenFile(path);
    // Store changes memory alone; the file on disk keeps the old text until one of the answers
    // below writes it.
    editor_.Store(Filled({"Изменённый"}));

    ui_.saveAnswers.push_back(SaveAnswer::No);
    EXPECT_FALSE(editor_.AskSaveChanges());
    EXPECT_EQ(quiz::LoadQuestionLines(path)[3], "Вопрос 1") << "No writes nothing";

    ui_.saveAnswers.push_back(SaveAnswer::Cancel);
    EXPECT_TRUE(editor_.AskSaveChanges());
    EXPECT_EQ(quiz::LoadQuestionLines(path)[3], "Вопрос 1") << "Cancel writes nothing";

    ui_.saveAnswers.push_back(SaveAnswer::Ok);
    EXPECT_FALSE(editor_.AskSaveChanges());
    EXPECT_EQ(quiz::LoadQuestionLines(path)[3], "Изменённый") << "OK writes the named file";
    EXPECT_EQ(ui_.saveDialogs, 0);
}

TEST_F(QuestionEditorTest, PromptOkForAnUnnamedFileAsksForAName) {
    NewWithOneQuestion();
    ui_.saveAnswers.push_back(SaveAnswer::Ok);
    ui_.saveFiles.push_back(folder_.Path("saved.txt"));
    EXPECT_FALSE(editor_.AskSaveChanges());
    EXPECT_EQ(
        quiz::ReadEditorQuestions(quiz::LoadQuestionLines(folder_.Path("saved.txt"))).QuestionCount,
        1);
    EXPECT_EQ(editor_.QuestionFileName(), "") << "the prompt's file does not become the name";

    ui_.saveAnswers.push_back(SaveAnswer::Ok);
    EXPECT_FALSE(editor_.AskSaveChanges()) << "a cancelled dialog goes on without writing";
    EXPECT_EQ(ui_.saveDialogs, 2);
}

TEST_F(QuestionEditorTest, PromptKeepsTheFileOpenWhenItCannotBeWritten) {
    NewWithOneQuestion();
    ui_.saveAnswers.push_back(SaveAnswer::Ok);
    ui_.saveFiles.push_back(folder_.Path("no-such-folder/saved.txt"));
    editor_.Close();
    EXPECT_EQ(ui_.errors.size(), 1u);
    EXPECT_TRUE(editor_.Elements().close);
}

TEST_F(QuestionEditorTest, CloseCancelledKeepsEverything) {
    OpenFile(MakeFile(3));
    editor_.Forward();
    const EditorElements before = editor_.Elements();
    const QuestionFields shown = ui_.fields;
    ui_.saveAnswers.push_back(SaveAnswer::Cancel);
    editor_.Close();
    // The prompt depends on question 1 having text and not on whether something was changed.
    EXPECT_EQ(ui_.prompts.size(), 1u) << "an unchanged file still asks";
    EXPECT_EQ(editor_.Elements(), before);
    EXPECT_EQ(ui_.fields, shown);
}

TEST_F(QuestionEditorTest, CloseKeepsTheTableUntilTheNextFile) {
    const std::string path = MakeFile(3);
    OpenFile(path);
    ui_.saveAnswers.push_back(SaveAnswer::No);
    editor_.Close();
    EXPECT_EQ(editor_.Elements(), NoFile());
    EXPECT_EQ(ui_.fields, QuestionFields{});
    // Close empties the fields and switches the elements off, but the table and the file name stay
    // as they were until New or Open replaces them.
    EXPECT_EQ(editor_.QuestionCount(), 3);
    EXPECT_EQ(editor_.QuestionFileName(), path);

    editor_.New();
    EXPECT_EQ(editor_.QuestionCount(), 1);
    EXPECT_EQ(editor_.QuestionFileName(), "");
    EXPECT_TRUE(editor_.QuestionLines().empty());
    // Slot 2 can be read although the count is 1. It must be empty, so that nothing of the closed
    // file shows up in the new one.
    EXPECT_TRUE(editor_.Questions().question(2).text[0].empty());
}

TEST_F(QuestionEditorTest, LeaveAsksOnlyWithAFileOpen) {
    EXPECT_TRUE(editor_.Leave());
    EXPECT_TRUE(ui_.prompts.empty());

    NewWithOneQuestion();
    ui_.saveAnswers.push_back(SaveAnswer::Cancel);
    EXPECT_FALSE(editor_.Leave());
    EXPECT_TRUE(editor_.Elements().close);

    ui_.saveAnswers.push_back(SaveAnswer::Ok);
    ui_.saveFiles.push_back(folder_.Path("left.txt"));
    EXPECT_TRUE(editor_.Leave());
    EXPECT_EQ(ui_.saveDialogs, 1) << "no name yet: OK opens the save dialog";

    ui_.saveAnswers.push_back(SaveAnswer::No);
    editor_.Close();
    EXPECT_TRUE(editor_.Leave());
    EXPECT_EQ(ui_.prompts.size(), 3u) << "no prompt after the file was closed";
}

// The editor checks its own state and does not rely on disabled buttons: with no file open these
// calls add no question, show no message and open no save dialog.
TEST_F(QuestionEditorTest, HandlersOfDisabledElementsDoNothing) {
    editor_.FormActivate();
    editor_.Store(Filled());
    editor_.Add();
    editor_.Save();
    editor_.Close();
    EXPECT_EQ(editor_.QuestionCount(), 0);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(ui_.saveDialogs, 0);
}

}  // namespace
}  // namespace admin
