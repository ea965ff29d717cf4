#include "quiz/ui/form5.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "picture/picture_loader.h"
#include "quiz/file_messages.h"
#include "quiz/run_texts.h"
#include "quiz/ui/form6.h"
#include "quiz/ui/picture_box.h"
#include "quiz/ui/window_style.h"
#include "shell/dialogs.h"
#include "shell/error_box.h"
#include "shell/qstr.h"

// Outside any namespace, as the resource initialiser must be.
static void initQuizResources() { Q_INIT_RESOURCE(quiz_ui); }

namespace {

// What a screen reader says for an answer's button, which has no caption of its own: the
// answer's letter and the text shown beside it.
QString answerName(std::size_t index, const QString& answer) {
    QString name = QStringLiteral("Ответ ") + QChar(u'a' + static_cast<char16_t>(index));
    if (!answer.isEmpty()) name += QStringLiteral(": ") + answer;
    return name;
}

// What a screen reader says of the question, which takes the focus when it is shown: its number
// and text, then its picture's file.
QString questionName(const quiz::TestScreen& screen) {
    return QStringLiteral("Вопрос №%1: %2")
        .arg(shell::toQ(screen.questionNumber), shell::toQ(screen.questionText).simplified());
}

QString pictureDescription(const quiz::TestScreen& screen) {
    if (screen.picture.empty()) return QString();
    return QStringLiteral("Рисунок: ") + QFileInfo(shell::toQ(screen.picture)).fileName();
}

// The result as a screen reader says it when the test ends: points, score word and time.
QString resultName(const quiz::TestScreen& screen) {
    return QStringLiteral("Результат: %1, время %2:%3")
        .arg(shell::toQ(screen.result).simplified(), shell::toQ(screen.minutes),
             shell::toQ(screen.seconds));
}

QImage defaultPicture(const QSize& size) {
    initQuizResources();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/quiz/default_picture.svg"));
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Why a picture file that was read cannot be shown, in the words of the error box.
std::string pictureError(const std::string& path, const picture::Picture& picture) {
    if (picture.failure == picture::PictureFailure::TooLarge ||
        picture.failure == picture::PictureFailure::TooComplex)
        return quiz::CannotOpenFileMessage(
            path, shell::fromQ(picture.problem.left(1).toUpper() + picture.problem.mid(1)));
    const QString suffix = QFileInfo(shell::toQ(path)).suffix();
    const QByteArray format = suffix.toLower().toLatin1();
    if (format != "wmf" && format != "emf" &&
        !QImageReader::supportedImageFormats().contains(format))
        return "Unknown picture file extension (." + shell::fromQ(suffix) + ")";
    return quiz::CannotOpenFileMessage(path, "Файл повреждён или это не картинка");
}

QLabel* newLabel(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

QPushButton* newButton(const QString& text, QWidget* parent, const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// Loads a question's picture into Image2.
class TForm5::QuestionPictures final : public quiz::PictureLoader {
public:
    explicit QuestionPictures(PictureBox& box) : box_(box) {}

    void LoadPicture(const std::string& path) override {
        const picture::Picture picture = picture::loadPicture(shell::toQ(path));
        if (picture.failure == picture::PictureFailure::Unreadable)
            throw std::runtime_error(shell::fromQ(picture.problem));
        if (picture.image.isNull()) throw std::runtime_error(pictureError(path, picture));
        box_.setImage(picture.image);
    }

private:
    PictureBox& box_;
};

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Тестирование"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    quiz::ui::applyWindowStyle(*this);

    ClientArea = new QWidget(this);
    ClientArea->setFixedSize(848, 390);
    buildMenu();
    buildQuestionArea();
    buildAnswerArea();
    buildBottomBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ClientArea);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm5::Timer1Timer);

    pictures_ = std::make_unique<QuestionPictures>(*Image2);
    run_ = std::make_unique<quiz::TestRun>(*pictures_);
    nameControls();
}

TForm5::~TForm5() = default;

// The design's names are the controls' object names too, as in the other windows.
void TForm5::nameControls() {
    const std::pair<QObject*, const char*> controls[] = {
        {MainMenu1, "MainMenu1"},
        {N1, "N1"},
        {N2, "N2"},
        {N3, "N3"},
        {N4, "N4"},
        {N5, "N5"},
        {ClientArea, "ClientArea"},
        {Label1, "Label1"},
        {Label2, "Label2"},
        {Bevel1, "Bevel1"},
        {Label3, "Label3"},
        {Panel1, "Panel1"},
        {Image1, "Image1"},
        {Image2, "Image2"},
        {Label4, "Label4"},
        {GroupBox1, "GroupBox1"},
        {RadioButton1, "RadioButton1"},
        {RadioButton2, "RadioButton2"},
        {RadioButton3, "RadioButton3"},
        {RadioButton4, "RadioButton4"},
        {Label5, "Label5"},
        {Label6, "Label6"},
        {Label7, "Label7"},
        {Label8, "Label8"},
        {otvet1, "otvet1"},
        {otvet2, "otvet2"},
        {otvet3, "otvet3"},
        {otvet4, "otvet4"},
        {Panel2, "Panel2"},
        {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"},
        {BitBtn3, "BitBtn3"},
        {BitBtn4, "BitBtn4"},
        {Label11, "Label11"},
        {Res, "Res"},
        {Label12, "Label12"},
        {minute, "minute"},
        {Label13, "Label13"},
        {second, "second"},
        {Timer1, "Timer1"},
    };
    for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
}

void TForm5::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setAccessibleName(QStringLiteral("Меню тестирования"));
    N1 = MainMenu1->addMenu(QStringLiteral("Тест"));
    N2 = N1->addAction(QStringLiteral("Открыть файл вопросов"));
    N2->setShortcut(QKeySequence::Open);
    N3 = N1->addAction(QStringLiteral("  Начать тестирование"));
    N4 = N1->addAction(QStringLiteral(" Время тестирования"));
    N5 = MainMenu1->addAction(QStringLiteral("Закрыть"));
    connect(N2, &QAction::triggered, this, &TForm5::N2Click);
    connect(N3, &QAction::triggered, this, &TForm5::BitBtn3Click);
    connect(N4, &QAction::triggered, this, &TForm5::N4Click);
    connect(N5, &QAction::triggered, this, &TForm5::N5Click);
}

void TForm5::buildQuestionArea() {
    Label1 = newLabel(QStringLiteral("Вопрос №"), ClientArea, {10, 8, 74, 17});
    quiz::ui::underline(*Label1);
    Label2 = newLabel(QStringLiteral("1"), ClientArea, {88, 8, 40, 17});

    Bevel1 = new QFrame(ClientArea);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(8, 28, 625, 113);
    Label3 = newLabel(QString(), Bevel1, {4, 4, 617, 105});
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel1 = new QFrame(ClientArea);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(659, 8, 181, 141);
    Image1 = new PictureBox(Panel1);
    Image1->setGeometry(2, 2, 177, 137);
    Image1->setImage(defaultPicture(Image1->size()));
    Image2 = new PictureBox(Panel1);
    Image2->setGeometry(2, 2, 177, 137);
    Image2->hide();
}

void TForm5::buildAnswerArea() {
    Label4 = newLabel(QStringLiteral("Варианты ответов:"), ClientArea, {10, 152, 160, 17});
    quiz::ui::underline(*Label4);

    GroupBox1 = new QFrame(ClientArea);
    GroupBox1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    GroupBox1->setGeometry(8, 172, 832, 164);
    answerGroup_ = new QButtonGroup(this);
    const QString letters[] = {QStringLiteral("a)"), QStringLiteral("b)"), QStringLiteral("c)"),
                               QStringLiteral("d)")};
    QLabel* letterLabels[quiz::kAnswerCount] = {};
    for (int k = 0; k < quiz::kAnswerCount; ++k) {
        const int top = 6 + k * 39;
        radioButtons_[k] = new QRadioButton(GroupBox1);
        radioButtons_[k]->setGeometry(10, top + 9, 20, 20);
        radioButtons_[k]->setAccessibleName(answerName(static_cast<std::size_t>(k), QString()));
        answerGroup_->addButton(radioButtons_[k], k + 1);
        letterLabels[k] = newLabel(letters[k], GroupBox1, {34, top + 10, 22, 17});
        answerLabels_[k] = newLabel(QString(), GroupBox1, {60, top, 764, 38});
        answerLabels_[k]->setWordWrap(true);
        answerLabels_[k]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    RadioButton1 = radioButtons_[0];
    RadioButton2 = radioButtons_[1];
    RadioButton3 = radioButtons_[2];
    RadioButton4 = radioButtons_[3];
    Label5 = letterLabels[0];
    Label6 = letterLabels[1];
    Label7 = letterLabels[2];
    Label8 = letterLabels[3];
    otvet1 = answerLabels_[0];
    otvet2 = answerLabels_[1];
    otvet3 = answerLabels_[2];
    otvet4 = answerLabels_[3];
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm5::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm5::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TForm5::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &TForm5::RadioButton4Click);
}

void TForm5::buildBottomBar() {
    Panel2 = new QFrame(ClientArea);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 342, 848, 48);
    BitBtn1 = newButton(QStringLiteral("< Назад"), Panel2, {8, 10, 95, 28});
    BitBtn1->setDefault(true);
    BitBtn2 = newButton(QStringLiteral("Вперед >"), Panel2, {109, 10, 95, 28});
    BitBtn3 = newButton(QStringLiteral("Начать"), Panel2, {210, 10, 95, 28});
    BitBtn4 = newButton(QStringLiteral("Готово"), Panel2, {311, 10, 95, 28});
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm5::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm5::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm5::BitBtn4Click);

    Label11 = newLabel(QStringLiteral("Результат:"), Panel2, {424, 16, 84, 17});
    Res = newLabel(QString(), Panel2, {510, 16, 160, 17});
    for (QLabel* label : {Label11, Res}) {
        quiz::ui::makeNavy(*label);
        quiz::ui::underline(*label);
        label->hide();
    }
    Res->setFocusPolicy(Qt::TabFocus);

    Label12 = newLabel(QStringLiteral("Время:"), Panel2, {700, 16, 50, 17});
    minute = newLabel(QStringLiteral("00"), Panel2, {752, 16, 34, 17});
    minute->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label13 = newLabel(QStringLiteral(":"), Panel2, {789, 16, 6, 17});
    second = newLabel(QStringLiteral("00"), Panel2, {797, 16, 24, 17});
    for (QLabel* label : {Label12, minute, Label13, second}) quiz::ui::underline(*label);
}

void TForm5::setDurationDialog(TForm6* dialog) { durationDialog_ = dialog; }

void TForm5::handle(const std::function<void()>& handler) {
    shell::guarded(this, [&] {
        struct ShowRunAfter {
            TForm5& form;
            ~ShowRunAfter() { form.showRun(); }
        } after{*this};
        handler();
    });
}

void TForm5::showRun() {
    const quiz::TestScreen& screen = run_->Screen();
    using quiz::Control;
    const bool resultWasShown = !Res->isHidden();
    const QString lastResult = Res->text();

    Label2->setText(shell::toQ(screen.questionNumber));
    Label3->setText(shell::toQ(screen.questionText));
    Label3->setAccessibleName(questionName(screen));
    // Before the answers in the Tab order, while there is a question: it is read on the way to
    // them.
    Label3->setFocusPolicy(screen.questionText.empty() ? Qt::NoFocus : Qt::TabFocus);
    Label3->setAccessibleDescription(pictureDescription(screen));
    for (std::size_t k = 0; k < answerLabels_.size(); ++k) {
        answerLabels_[k]->setText(shell::toQ(screen.answers[k]));
        // The button has no caption of its own: it reads its letter and the answer beside it.
        radioButtons_[k]->setAccessibleName(answerName(k, answerLabels_[k]->text()));
    }
    Image2->setVisible(!screen.picture.empty());
    Image1->setVisible(screen.picture.empty());

    // An exclusive group cannot unmark its last marked button.
    answerGroup_->setExclusive(false);
    for (std::size_t k = 0; k < radioButtons_.size(); ++k)
        radioButtons_[k]->setChecked(screen.markedAnswer == static_cast<int>(k) + 1);
    answerGroup_->setExclusive(true);

    minute->setText(shell::toQ(screen.minutes));
    second->setText(shell::toQ(screen.seconds));
    Res->setText(shell::toQ(screen.result));
    Res->setAccessibleName(resultName(screen));
    Label11->setVisible(screen.resultShown);
    Res->setVisible(screen.resultShown);
    // A test that has just ended, by «Готово» or by the clock, is read out.
    if (screen.resultShown && (!resultWasShown || Res->text() != lastResult)) {
        Res->setFocus(Qt::OtherFocusReason);
    }

    BitBtn1->setEnabled(screen.Enabled(Control::Back));
    BitBtn2->setEnabled(screen.Enabled(Control::Next));
    BitBtn3->setEnabled(screen.Enabled(Control::Start));
    BitBtn4->setEnabled(screen.Enabled(Control::Done));
    for (QRadioButton* button : radioButtons_)
        button->setEnabled(screen.Enabled(Control::AnswerButtons));
    N1->menuAction()->setEnabled(screen.Enabled(Control::TestMenu));
    N2->setEnabled(screen.Enabled(Control::OpenItem));
    N3->setEnabled(screen.Enabled(Control::StartItem));
    N4->setEnabled(screen.Enabled(Control::DurationItem));

    if (run_->ClockRunning() && !Timer1->isActive()) Timer1->start();
    if (!run_->ClockRunning() && Timer1->isActive()) Timer1->stop();
}

void TForm5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

void TForm5::keyPressEvent(QKeyEvent* event) {
    // Escape would leave a running test by accident; "Закрыть" is the way out.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TForm5::reject() { N5Click(); }

void TForm5::FormActivate() {
    handle([this] { run_->OpeningReset(); });
}

void TForm5::N2Click() {
    handle([this] {
        const QString path =
            shell::dialogs().openFile(this, QStringLiteral("Открыть файл вопросов"), QString());
        if (path.isEmpty()) return;
        const std::string missing = run_->LoadQuestionFile(shell::fromQ(path));
        if (!missing.empty())
            shell::dialogs().information(this, shell::applicationTitle(), shell::toQ(missing));
    });
}

void TForm5::BitBtn3Click() {
    handle([this] { run_->StartTestRun(shell::fromQ(QLocale::system().decimalPoint())); });
    focusQuestion();
}

void TForm5::BitBtn1Click() {
    handle([this] { run_->PreviousQuestion(); });
    focusQuestion();
}

void TForm5::BitBtn2Click() {
    handle([this] { run_->NextQuestion(); });
    focusQuestion();
}

// The question shown takes the focus, so that a screen reader reads it before its answers.
void TForm5::focusQuestion() {
    if (run_->Screen().Enabled(quiz::Control::AnswerButtons)) {
        Label3->setFocus(Qt::OtherFocusReason);
    }
}

void TForm5::RadioButton1Click() {
    handle([this] { run_->ChooseAnswer(1); });
}

void TForm5::RadioButton2Click() {
    handle([this] { run_->ChooseAnswer(2); });
}

void TForm5::RadioButton3Click() {
    handle([this] { run_->ChooseAnswer(3); });
}

void TForm5::RadioButton4Click() {
    handle([this] { run_->ChooseAnswer(4); });
}

void TForm5::Timer1Timer() {
    handle([this] { run_->ClockTick(); });
}

void TForm5::BitBtn4Click() {
    handle([this] { run_->FinishByStudent(); });
}

void TForm5::N4Click() {
    handle([this] {
        if (!durationDialog_) return;
        // The dialog's frame is not known before it was first shown; it is the same as ours.
        const QRect outer = frameGeometry();
        const QSize inner = durationDialog_->size() + (outer.size() - size());
        durationDialog_->move(quiz::CentredOrigin(outer.left(), outer.width(), inner.width()),
                              quiz::CentredOrigin(outer.top(), outer.height(), inner.height()));
        if (durationDialog_->exec() == QDialog::Accepted)
            run_->SetDurationText(shell::fromQ(durationDialog_->durationText()));
    });
}

void TForm5::N5Click() {
    handle([this] { run_->CloseWindow(); });
    QDialog::reject();
}
