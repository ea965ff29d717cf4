#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "admin/question_editor.h"
#include "shell/deferred_contents.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class QuestionBox;

// "Редактор вопросов": writes question files. A thin window over QuestionEditor.
class TForm7 final : public QDialog, private admin::EditorUi {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    // Read-only access; changes go through the window's handlers so that the widgets are refreshed
    // with them.
    const admin::QuestionEditor& editor() const { return editor_; }

    // The picture dialog's filter: the formats the picture panel can show.
    static QString pictureFilter();

    // Creates the contents before the first show.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createContents();
    void createMenu();
    void createFields(QWidget* area);
    void createPicturePanel(QWidget* area);
    void createButtons(QWidget* area);
    // The question box takes the focus when it is on, else the menu bar.
    void focusFirstControl();

    void FormActivate();
    void BitBtn1Click();  // "< Назад"
    void BitBtn2Click();  // "Вперед >"
    void BitBtn3Click();  // "Сохранить"
    void BitBtn4Click();  // "Добавить"
    void BitBtn5Click();  // "Добавить картинку"
    void N2Click();       // "Создать"
    void N3Click();       // "Открыть "
    void N4Click();       // "  Закрыть"
    void N5Click();       // "Сохранить"
    void N6Click();       // "  Сохранить как.."
    void N7Click();       // "  Выход"

    // Runs an editor operation and shows the elements' states it leaves.
    void run(const std::function<void()>& operation);
    void applyElements();
    admin::QuestionFields readFields() const;

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    SaveAnswer AskSave(const std::string& text) override;
    std::string ChooseFileToOpen() override;
    std::string ChooseFileToSave() override;
    std::string ChoosePicture() override;
    void ShowFields(const admin::QuestionFields& fields) override;
    bool ShowPicture(const std::string& path) override;
    void ShowPlaceholder() override;
    void FocusQuestionBox() override;

    admin::QuestionEditor editor_{*this};
    bool focusPending_ = false;  // shown, not yet active

    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QLabel* Label1 = nullptr;
    QuestionBox* Memo1 = nullptr;
    std::array<QLineEdit*, quiz::kAnswerCount> otvet{};
    std::array<QLineEdit*, quiz::kAnswerCount> bal{};
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    // Shares its rectangle with Image1; one is hidden while the other shows.
    QLabel* Image2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    shell::DeferredContents contents_{[this] { createContents(); }};
};
