#include "admin/question_editor.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace admin {
namespace {

// True for an empty string as well, which is why Store refuses empty points before it asks. "12"
// passes; "-1" and "1.5" do not.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The overload with an error code does not throw on a failed query but answers false, so a path
// that cannot be checked counts as a missing picture.
bool PictureExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error);
}

}  // namespace

// Covers the question part of the window; FormActivate and Close set the file commands themselves.
void QuestionEditor::DisableEditing() {
    elements_.number = std::string(" ");
    elements_.fields = false;
    elements_.back = elements_.forward = false;
    elements_.store = elements_.add = elements_.picture = false;
}

void QuestionEditor::FormActivate() {
    DisableEditing();
    elements_.close = elements_.save = elements_.saveAs = false;
    elements_.create = elements_.open = true;
}

void QuestionEditor::Store(const QuestionFields& fields) {
    if (!elements_.store) return;
    const auto empty = [](const std::string& text) { return text.empty(); };
    if (fields.lines.empty() || fields.lines.front().empty() ||
        std::any_of(fields.answers.begin(), fields.answers.end(), empty) ||
        std::any_of(fields.points.begin(), fields.points.end(), empty)) {
        ui_.ShowMessage(kFillMessage);
        return;
    }
    if (!std::all_of(fields.points.begin(), fields.points.end(), AllDigits)) {
        ui_.ShowMessage(kPointsMessage);
        return;
    }
    // The test window refuses a file with points beyond one byte; so does the store.
    for (std::size_t k = 0; k < quiz::kAnswerCount; ++k) {
        if (!quiz::PointsFit(fields.points[k])) {
            ui_.ShowMessage(std::string(kInputErrorMessage) + "Ответ " + quiz::kAnswerLetters[k] +
                            ": " + quiz::PointsOutOfRange(fields.points[k]) + ".");
            return;
        }
    }
    // Empty lines of the box stand for no line: they are closed up here, as the file would.
    std::vector<std::string> lines;
    std::copy_if(fields.lines.begin(), fields.lines.end(), std::back_inserter(lines),
                 [](const std::string& line) { return !line.empty(); });
    if (lines.size() > quiz::kMaxTextLines) {
        ui_.ShowMessage(kTooManyLinesMessage);
        return;
    }

    quiz::EditorQuestion question = table_.question(current_);
    question.text = {};
    std::copy(lines.begin(), lines.end(), question.text.begin());
    question.otvet = fields.answers;
    question.bal = fields.points;
    if (!pendingPicture_.empty()) question.picture = pendingPicture_;
    try {
        quiz::CheckQuestionContent(question, current_);
    } catch (const quiz::QuestionFileError& error) {
        ui_.ShowMessage(error.what());
        return;
    }

    table_.question(current_) = question;
    pendingPicture_.clear();
    // A file opened with no question shows an empty question 1; storing it makes it the first.
    table_.QuestionCount = static_cast<std::uint8_t>(std::max<int>(table_.QuestionCount, current_));
    lines_ = quiz::WriteQuestionLines(table_);
    if (!table_.question(table_.QuestionCount).text[0].empty()) elements_.add = true;
}

void QuestionEditor::Add() {
    if (!elements_.add) return;
    if (table_.QuestionCount >= quiz::kMaxQuestions) {
        ui_.ShowMessage(kQuestionLimitMessage);
        return;
    }
    ++table_.QuestionCount;
    current_ = table_.QuestionCount;
    table_.question(current_) = {};
    pendingPicture_.clear();
    elements_.number = std::to_string(current_);
    elements_.fields = elements_.store = true;
    elements_.add = false;
    elements_.back = current_ > 1;
    elements_.forward = false;
    ui_.ShowFields({});
    ui_.ShowPlaceholder();
}

void QuestionEditor::Back() {
    if (!elements_.back || current_ <= 1) return;
    --current_;
    ShowQuestion(current_);
    elements_.forward = true;
    if (current_ == 1) elements_.back = false;
}

void QuestionEditor::Forward() {
    if (!elements_.forward || current_ >= table_.QuestionCount) return;
    ++current_;
    elements_.back = true;
    ShowQuestion(current_);
    if (current_ == table_.QuestionCount) elements_.forward = false;
}

// Does not change the current number: Back, Forward and Open set it before they call.
void QuestionEditor::ShowQuestion(int number) {
    const quiz::EditorQuestion& question = table_.question(number);
    QuestionFields fields;
    std::copy_if(question.text.begin(), question.text.end(), std::back_inserter(fields.lines),
                 [](const std::string& line) { return !line.empty(); });
    fields.answers = question.otvet;
    fields.points = question.bal;
    ui_.ShowFields(fields);
    elements_.number = std::to_string(number);
    // A picture chosen for one question is never stored with another.
    pendingPicture_.clear();
    if (question.picture.empty()) {
        ui_.ShowPlaceholder();
    } else if (!PictureExists(question.picture)) {
        // The path stays in the table, so storing the question again keeps it unless another
        // picture was chosen.
        ui_.ShowMessage(kMissingPictureMessage);
        ui_.ShowPlaceholder();
    } else {
        ui_.ShowPicture(question.picture);
    }
}

void QuestionEditor::ChoosePicture() {
    if (!elements_.picture) return;
    const std::string path = ui_.ChoosePicture();
    // A cancelled dialog or a file that cannot be shown leaves an earlier choice in place. The
    // path enters the table with the next Store.
    if (!path.empty() && ui_.ShowPicture(path)) pendingPicture_ = path;
}

void QuestionEditor::New() {
    if (!elements_.create) return;
    fileName_.clear();
    lines_.clear();
    table_ = {};
    table_.QuestionCount = 1;
    current_ = 1;
    pendingPicture_.clear();
    elements_.number = std::string("1");
    elements_.fields = true;
    elements_.store = elements_.picture = true;
    elements_.add = false;
    // With these off until Close, an open file cannot be replaced without passing the save prompt.
    elements_.create = elements_.open = false;
    elements_.close = elements_.save = elements_.saveAs = true;
    ui_.ShowFields({});
    ui_.ShowPlaceholder();
    ui_.FocusQuestionBox();
}

void QuestionEditor::Open() {
    if (!elements_.open) return;
    ui_.ShowFields({});
    lines_.clear();
    const std::string path = ui_.ChooseFileToOpen();
    if (path.empty()) return;
    quiz::Lines lines;
    quiz::EditorTable table;
    try {
        lines = quiz::LoadQuestionLines(path);
        table = quiz::ReadEditorQuestions(lines);
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
        return;
    }
    fileName_ = path;
    lines_ = std::move(lines);
    table_ = table;
    current_ = 1;
    elements_.create = elements_.open = false;
    elements_.close = elements_.save = elements_.saveAs = true;
    elements_.fields = elements_.store = elements_.add = true;
    elements_.back = false;
    // The box has the focus before it is filled, so that a screen reader tells the move first.
    ui_.FocusQuestionBox();
    ShowQuestion(1);
    elements_.forward = table_.QuestionCount > 1;
    elements_.picture = true;
}

bool QuestionEditor::Write(const std::string& path) {
    try {
        quiz::SaveQuestionLines(lines_, path);
        return true;
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
        return false;
    }
}

void QuestionEditor::Save() {
    if (!elements_.save) return;
    if (fileName_.empty())
        SaveAs();
    else
        Write(fileName_);
}

void QuestionEditor::SaveAs() {
    if (!elements_.saveAs) return;
    const std::string path = ui_.ChooseFileToSave();
    // The new name is taken after a successful write, so when one fails a later Save still goes to
    // the earlier file.
    if (!path.empty() && Write(path)) fileName_ = path;
}

bool QuestionEditor::AskSaveChanges() {
    // Looks for content, not for changes: a file whose first question has text brings up the
    // prompt even when nothing was edited.
    if (table_.question(1).text[0].empty()) return false;
    switch (ui_.AskSave(kSavePrompt)) {
        case EditorUi::SaveAnswer::No:
            return false;
        case EditorUi::SaveAnswer::Ok: {
            const std::string path = fileName_.empty() ? ui_.ChooseFileToSave() : fileName_;
            // A write that failed keeps the file open, so that nothing stored is lost.
            return !path.empty() && !Write(path);
        }
        case EditorUi::SaveAnswer::Cancel:
            break;
    }
    return true;
}

// A cancelled prompt returns before any flag changes, so the window stays as it was.
void QuestionEditor::Close() {
    if (!elements_.close || AskSaveChanges()) return;
    elements_.create = elements_.open = true;
    elements_.close = elements_.save = elements_.saveAs = false;
    ui_.ShowFields({});
    DisableEditing();
}

bool QuestionEditor::Leave() {
    if (!elements_.close) return true;
    return !AskSaveChanges();
}

}  // namespace admin
