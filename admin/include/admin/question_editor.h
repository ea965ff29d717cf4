#pragma once

#include <array>
#include <string>
#include <vector>

#include "quiz/question_file.h"

namespace admin {

inline constexpr char kFillMessage[] = "Ошибка ввода данных.\rВсе поля должны быть заполнены.";
inline constexpr char kPointsMessage[] = "Ошибка ввода данных.\rВведите баллы цифрами.";
// Followed by "Ответ <letter>): <why>." for points beyond what a question file holds.
inline constexpr char kInputErrorMessage[] = "Ошибка ввода данных.\r";
inline constexpr char kTooManyLinesMessage[] =
    "Ошибка ввода данных.\rВ вопросе не может быть больше 10 строк.";
inline constexpr char kQuestionLimitMessage[] = "В файле уже 50 вопросов: больше добавить нельзя.";
inline constexpr char kMissingPictureMessage[] = "Файл картинки не найден.";
inline constexpr char kSavePrompt[] = "Сохранить изменения в файле?";

// What the question fields hold: the question box line by line as the box shows them, the four
// answers and the four points.
struct QuestionFields {
    std::vector<std::string> lines;
    std::array<std::string, quiz::kAnswerCount> answers;
    std::array<std::string, quiz::kAnswerCount> points;

    bool operator==(const QuestionFields&) const = default;
};

// Which elements of the window are enabled, and the number label.
struct EditorElements {
    bool create = true;    // "Создать"
    bool open = true;      // "Открыть "
    bool close = false;    // "  Закрыть"
    bool save = false;     // "Сохранить" in the menu
    bool saveAs = false;   // "  Сохранить как.."
    bool fields = false;   // question box, answers, points
    bool back = false;     // "< Назад"
    bool forward = false;  // "Вперед >"
    bool store = false;    // "Сохранить" button
    bool add = false;      // "Добавить"
    bool picture = false;  // "Добавить картинку"
    std::string number = " ";

    bool operator==(const EditorElements&) const = default;
};

// What the editor needs of its window: message boxes, dialogs, and showing fields and pictures.
class EditorUi {
public:
    enum class SaveAnswer { No, Ok, Cancel };

    virtual ~EditorUi() = default;
    // Input the user can correct: a plain box with OK.
    virtual void ShowMessage(const std::string& text) = 0;
    // A file that cannot be read or written: the standard error box.
    virtual void ShowError(const std::string& text) = 0;
    // Warning with No, OK and Cancel in that order; closing the box answers Cancel.
    virtual SaveAnswer AskSave(const std::string& text) = 0;
    // Full paths; empty when the dialog was cancelled.
    virtual std::string ChooseFileToOpen() = 0;
    virtual std::string ChooseFileToSave() = 0;
    virtual std::string ChoosePicture() = 0;
    virtual void ShowFields(const QuestionFields& fields) = 0;
    // Shows the picture of an existing file in place of the placeholder. A file that cannot be
    // shown is reported, the placeholder stays, and the answer is false.
    virtual bool ShowPicture(const std::string& path) = 0;
    virtual void ShowPlaceholder() = 0;
    virtual void FocusQuestionBox() = 0;
};

// The question editor: the table of questions of one file, the question shown, the file's
// lines, and the rules for the window's elements. One instance lives for the whole run.
class QuestionEditor {
public:
    explicit QuestionEditor(EditorUi& ui) : ui_(ui) {}

    const quiz::EditorTable& Questions() const { return table_; }
    int QuestionCount() const { return table_.QuestionCount; }
    int CurrentQuestion() const { return current_; }
    const std::string& QuestionFileName() const { return fileName_; }
    const std::string& PendingPicture() const { return pendingPicture_; }
    const quiz::Lines& QuestionLines() const { return lines_; }
    const EditorElements& Elements() const { return elements_; }

    // Each time the window is shown: the no-file presentation.
    void FormActivate();
    // "Сохранить" button: checks the fields and stores them as the question shown.
    void Store(const QuestionFields& fields);
    // "Добавить": a new empty question at the end.
    void Add();
    void Back();
    void Forward();
    // "Добавить картинку".
    void ChoosePicture();
    // "Создать".
    void New();
    // "Открыть ".
    void Open();
    // "Сохранить" in the menu.
    void Save();
    // "  Сохранить как..".
    void SaveAs();
    // "  Закрыть".
    void Close();
    // "  Выход": true when the window may close.
    bool Leave();
    // The save prompt; true when the user cancelled.
    bool AskSaveChanges();
    void ShowQuestion(int number);

private:
    void DisableEditing();
    bool Write(const std::string& path);

    EditorUi& ui_;
    quiz::EditorTable table_;
    int current_ = 1;
    std::string fileName_;
    std::string pendingPicture_;
    quiz::Lines lines_;
    EditorElements elements_;
};

}  // namespace admin
