#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "quiz/test_run.h"

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTimer;
class PictureBox;
class TForm6;

// "Тестирование": a timed test from a question file. The window shows the test run and forwards
// its events to it; the run and the window live for the whole program.
class TForm5 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // The duration dialog " Время тестирования" shows; created after this window.
    void setDurationDialog(TForm6* dialog);

    const quiz::TestRun& run() const { return *run_; }

    void FormActivate();
    void N2Click();       // "Открыть файл вопросов"
    void BitBtn3Click();  // "Начать" and "  Начать тестирование"
    void BitBtn1Click();  // "< Назад"
    void BitBtn2Click();  // "Вперед >"
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void Timer1Timer();
    void BitBtn4Click();  // "Готово"
    void N4Click();       // " Время тестирования"
    void N5Click();       // "Закрыть"

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QWidget* ClientArea;
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Bevel1;
    QLabel* Label3;
    QFrame* Panel1;
    PictureBox* Image1;
    PictureBox* Image2;
    QLabel* Label4;
    QFrame* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* otvet1;
    QLabel* otvet2;
    QLabel* otvet3;
    QLabel* otvet4;
    QFrame* Panel2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QLabel* Label11;
    QLabel* Res;
    QLabel* Label12;
    QLabel* minute;
    QLabel* Label13;
    QLabel* second;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The window manager's close request closes as "Закрыть" does.
    void reject() override;

private:
    class QuestionPictures;

    void nameControls();
    void buildMenu();
    void buildQuestionArea();
    void buildAnswerArea();
    void buildBottomBar();
    // Runs a handler through the standard error box and shows the run's state afterwards, also
    // when the handler stopped half-way.
    void handle(const std::function<void()>& handler);
    void showRun();
    void focusQuestion();

    std::unique_ptr<QuestionPictures> pictures_;
    std::unique_ptr<quiz::TestRun> run_;
    TForm6* durationDialog_ = nullptr;
    QButtonGroup* answerGroup_ = nullptr;
    std::array<QRadioButton*, quiz::kAnswerCount> radioButtons_{};
    std::array<QLabel*, quiz::kAnswerCount> answerLabels_{};
};
