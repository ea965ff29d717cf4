#include "admin/ui/form7.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "admin/ui/question_box.h"
#include "file_replace/test_support/injected_fault.h"
#include "picture/test_support/metafile_bytes.h"
#include "quiz/question_file.h"
#include "quiz/test_support/feeding_fifo.h"
#include "shell/qstr.h"
#include "shell/test_support/picture_files.h"
#include "shell/test_support/scripted_dialogs.h"

namespace {

using shell::Dialogs;

// Types text as key presses; QTest's own typing knows only ASCII.
void typeText(QWidget* widget, const QString& text) {
    // A QChar is one UTF-16 unit, so a character outside the basic plane would arrive as two
    // events. The Cyrillic typed here fits in one unit per letter.
    for (const QChar c : text) {
        // Key_unknown leaves the event's text as the carrier of the character, so the widget must
        // insert from the text and not from the key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

class Form7Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        form_.show();
        // isVisible() on a child is true only while its window is shown, and key and focus checks
        // need a window too, so no test body starts before the form is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    }

    template <typename T>
    T* child(const char* name) {
        // findChild matches both type and name and gives null when either differs. ASSERT_NE
        // cannot be used in a function that returns a value, so EXPECT_NE logs the name before the
        // caller uses the pointer.
        T* found = form_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    // click() does nothing on a disabled button, so the steps that enable a button have to come
    // before it in a test.
    void click(const char* button) { child<QPushButton>(button)->click(); }

    // Gives valid answers and points: the first answer gets 5 and the other three get 0. The
    // question box is left alone, so a test sets its text separately.
    void fillAnswers() {
        for (int k = 1; k <= 4; ++k) {
            form_.findChild<QLineEdit*>(QStringLiteral("otvet%1").arg(k))
                ->setText(QStringLiteral("Ответ %1").arg(k));
            form_.findChild<QLineEdit*>(QStringLiteral("bal%1").arg(k))
                ->setText(QString::number(k == 1 ? 5 : 0));
        }
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes a file of one question, «Вопрос» with the answers a to d, and returns its path.
    QString oneQuestionFile() const {
        const QString file = path(QStringLiteral("вопросы.txt"));
        quiz::SaveQuestionLines(
            {".", "", "\"", "Вопрос", "/", "a", "b", "c", "d", ":", "1", "0", "0", "0"},
            shell::fromQ(file));
        return file;
    }

    QTemporaryDir dir_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
    TForm7 form_;
};

TEST_F(Form7Test, OpensWithNoFile) {
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Редактор вопросов"));
    // With no file open the number label holds a single blank, not an empty string.
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral(" "));
    EXPECT_TRUE(child<QAction>("N2")->isEnabled());
    EXPECT_TRUE(child<QAction>("N3")->isEnabled());
    // Closing and both ways of saving need an open file; creating, opening and leaving do not.
    for (const char* name : {"N4", "N5", "N6"}) EXPECT_FALSE(child<QAction>(name)->isEnabled());
    EXPECT_TRUE(child<QAction>("N7")->isEnabled());
    EXPECT_FALSE(child<QuestionBox>("Memo1")->isEnabled());
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    // Image1 is the placeholder and Image2 the chosen picture. The form swaps their visibility, so
    // the picture tests check which of the two is showing.
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
    EXPECT_FALSE(child<QLabel>("Image2")->isVisible());
}

// Captions are compared exactly, with their leading and trailing blanks. An item with {} must have
// no shortcut at all.
TEST_F(Form7Test, MenuCaptionsAndShortcuts) {
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"N2", "Создать", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"N3", "Открыть ", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"N4", "  Закрыть", {}},
        {"N5", "Сохранить", QKeySequence(QStringLiteral("Shift+F12"))},
        {"N6", "  Сохранить как..", {}},
        {"N7", "  Выход", {}},
    };
    for (const auto& item : items) {
        QAction* action = child<QAction>(item.name);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
}

// What a screen reader hears as focused: the control, or the menu bar's item.
QString focusedName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return {};
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focus);
    if (auto* bar = qobject_cast<QMenuBar*>(focus)) {
        if (!bar->activeAction()) return {};
        node = node->child(static_cast<int>(bar->actions().indexOf(bar->activeAction())));
    }
    return node && node->state().focused ? node->text(QAccessible::Name) : QString();
}

// The focus is given once the window system has shown the window.
QString settledFocusName(const QString& expected) {
    for (int wait = 0; wait < 100 && focusedName() != expected; ++wait) QTest::qWait(10);
    return focusedName();
}

TEST_F(Form7Test, TheFocusGoesToTheFirstControlThatCanTakeIt) {
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    EXPECT_EQ(settledFocusName(QStringLiteral("Файл")), QStringLiteral("Файл"))
        << "no file: the menu bar";

    const QString questions = oneQuestionFile();
    dialogs_->files.push_back(questions);
    trigger("N3");
    EXPECT_EQ(QApplication::focusWidget(), child<QuestionBox>("Memo1"));
    EXPECT_EQ(focusedName(), QStringLiteral("Текст вопроса"));

    dialogs_->answers = {Dialogs::Answer::No};
    trigger("N4");
    EXPECT_EQ(focusedName(), QStringLiteral("Файл")) << "closed: the menu bar again";

    // A shortcut pressed while the menu bar has the keyboard moves the focus on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(focusedName(), QStringLiteral("Текст вопроса"));

    // Each opening of the window begins so; the main window is active in between.
    form_.hide();
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    EXPECT_EQ(settledFocusName(QStringLiteral("Файл")), QStringLiteral("Файл"));
}

// A screen reader takes a text change in a focused box for a move of the focus there, and then
// says nothing of the focus itself: an opened file gives the box the focus before filling it.
TEST_F(Form7Test, AnOpenedFileFocusesTheQuestionBoxBeforeFillingIt) {
    const QString questions = oneQuestionFile();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    auto* memo = child<QuestionBox>("Memo1");
    QStringList order;
    const QMetaObject::Connection focus =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
            if (now == memo) order << QStringLiteral("focus");
        });
    QObject::connect(memo, &QPlainTextEdit::textChanged, [&] { order << QStringLiteral("text"); });
    for (QLineEdit* field : form_.findChildren<QLineEdit*>())
        QObject::connect(field, &QLineEdit::textChanged, [&] { order << QStringLiteral("text"); });
    dialogs_->files.push_back(questions);
    trigger("N3");
    QObject::disconnect(focus);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.front().toStdString(), "focus") << order.join(u' ').toStdString();
    EXPECT_TRUE(order.contains(QStringLiteral("text")));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Вопрос"));
}

TEST_F(Form7Test, WritesAQuestionWrappedAsTheBoxShowsIt) {
    QTest::keyClick(&form_, Qt::Key_N, Qt::ControlModifier);
    auto* memo = child<QuestionBox>("Memo1");
    ASSERT_TRUE(memo->isEnabled());
    EXPECT_EQ(form_.focusWidget(), memo);
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("1"));

    // The sentence is too long for one row of the box and has single blanks between words, so
    // joining the stored lines with a blank must give it back unchanged.
    const QString words = QStringLiteral(
        "Какой регистр параллельного порта хранит байт, который выводится на линии данных "
        "разъёма, и по какому адресу он расположен в адресном пространстве ввода-вывода");
    typeText(memo, words);
    fillAnswers();
    click("BitBtn3");
    ASSERT_TRUE(dialogs_->shown.empty()) << dialogs_->shown.front().text.toStdString();

    const quiz::EditorQuestion& question = form_.editor().Questions().question(1);
    QStringList stored;
    // Unused line slots of a question are empty strings and would add stray blanks to the joined
    // text.
    for (const std::string& line : question.text)
        if (!line.empty()) stored << shell::toQ(line);
    EXPECT_GT(stored.size(), 1) << "the box wraps the text";
    EXPECT_EQ(stored.join(u' '), words);
    // Measured with the box's own font, so the check holds whatever font the platform picks: a
    // stored line may not be wider than the visible area.
    const QFontMetrics metrics(memo->font());
    for (const QString& line : stored)
        EXPECT_LE(metrics.horizontalAdvance(line), memo->viewport()->width()) << line.toStdString();
    EXPECT_TRUE(child<QPushButton>("BitBtn4")->isEnabled());

    // The new file has no name yet, so Shift+F12 opens the save dialog, which takes this path. It
    // has to be queued before the key press.
    dialogs_->files.push_back(path(QStringLiteral("вопросы.txt")));
    QTest::keyClick(&form_, Qt::Key_F12, Qt::ShiftModifier);
    const quiz::Lines written =
        quiz::LoadQuestionLines(shell::fromQ(path(QStringLiteral("вопросы.txt"))));
    ASSERT_GT(written.size(), 4u);
    // Compares the whole question after a round trip through the disk, so text, answers, points
    // and picture must all survive.
    EXPECT_EQ(quiz::ReadEditorQuestions(written).question(1), question);
}

TEST_F(Form7Test, RefusalsShowTheirMessageOnTwoLines) {
    trigger("N2");
    auto* memo = child<QuestionBox>("Memo1");
    // Eleven lines, one more than the limit of ten. The answers are valid, so the line count is
    // the one reason left for a refusal.
    memo->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"));
    fillAnswers();
    click("BitBtn3");
    // The dialog text breaks with a line feed, while the editor's own message about points out of
    // range has a carriage return at that place.
    EXPECT_EQ(dialogs_->texts("information"),
              QStringList{QStringLiteral("Ошибка ввода данных.\nВ вопросе не может быть больше "
                                         "10 строк.")});
    EXPECT_TRUE(form_.editor().Questions().question(1).text[0].empty());

    memo->setPlainText(QStringLiteral("Вопрос"));
    // The question text is now acceptable, so the store gets as far as the points and fails on a
    // word where digits are expected.
    child<QLineEdit>("bal2")->setText(QStringLiteral("два"));
    click("BitBtn3");
    EXPECT_EQ(dialogs_->texts("information").back(),
              QStringLiteral("Ошибка ввода данных.\nВведите баллы цифрами."));
}

TEST_F(Form7Test, AddShowsANewEmptyQuestion) {
    trigger("N2");
    child<QuestionBox>("Memo1")->setPlainText(QStringLiteral("Первый"));
    fillAnswers();
    click("BitBtn3");
    // BitBtn4 adds a question and is enabled only once the current one is stored, hence the click
    // on BitBtn3 before it.
    click("BitBtn4");
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QuestionBox>("Memo1")->toPlainText(), QString());
    EXPECT_EQ(child<QLineEdit>("otvet1")->text(), QString());
    EXPECT_TRUE(child<QPushButton>("BitBtn1")->isEnabled());
    // The added question is not stored yet, so another cannot be added.
    EXPECT_FALSE(child<QPushButton>("BitBtn4")->isEnabled());

    // BitBtn1 goes back and reloads question 1 from the editor, which shows that the emptied
    // fields did not overwrite what was stored.
    click("BitBtn1");
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QuestionBox>("Memo1")->toPlainText(), QStringLiteral("Первый"));
    EXPECT_EQ(child<QLineEdit>("bal1")->text(), QStringLiteral("5"));
}

TEST_F(Form7Test, ShowsTheChosenPicture) {
    QImage tall(100, 300, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    ASSERT_TRUE(tall.save(path(QStringLiteral("tall.png"))));
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(path(QStringLiteral("small.bmp"))));

    trigger("N2");
    dialogs_->files.push_back(path(QStringLiteral("tall.png")));
    click("BitBtn5");
    ASSERT_EQ(dialogs_->shown.size(), 1u);
    // For a file dialog the recorded text is the name filter that the form passed.
    EXPECT_EQ(dialogs_->shown[0].text, TForm7::pictureFilter());
    auto* image = child<QLabel>("Image2");
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(child<QLabel>("Image1")->isVisible());
    EXPECT_EQ(image->pixmap().height(), 137) << "taller than the box: scaled to fit";
    // Fitting 300 rows into 137 scales by about 0.457, which turns 100 columns into 45.7. The
    // tolerance of 1 allows rounding either way.
    EXPECT_NEAR(image->pixmap().width(), 46, 1) << "in proportion";
    // The choice is only pending here; it reaches the question when the question is stored.
    EXPECT_EQ(form_.editor().PendingPicture(), shell::fromQ(path(QStringLiteral("tall.png"))));

    // At 40 × 30 the picture is smaller than the box and must not be enlarged.
    dialogs_->files.push_back(path(QStringLiteral("small.bmp")));
    click("BitBtn5");
    EXPECT_EQ(image->pixmap().size(), QSize(40, 30)) << "shown at its own size";
}

TEST_F(Form7Test, APhotographIsTurnedAsItsOrientationSays) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QImageWriter writer(path(QStringLiteral("снимок.jpg")));
    // For JPEG, Qt records this as orientation metadata and leaves the pixels at 40 × 20. The form
    // has to apply it when loading, which swaps the sides to 20 × 40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    trigger("N2");
    dialogs_->files.push_back(path(QStringLiteral("снимок.jpg")));
    click("BitBtn5");
    EXPECT_EQ(child<QLabel>("Image2")->pixmap().size(), QSize(20, 40));
}

TEST_F(Form7Test, PictureThatCannotBeShownIsReported) {
    // Plain text under a .png name: the name passes the filter, so the failure has to come from
    // decoding the content.
    quiz::SaveQuestionLines({"не картинка"}, shell::fromQ(path(QStringLiteral("fake.png"))));
    trigger("N2");
    dialogs_->files.push_back(path(QStringLiteral("fake.png")));
    click("BitBtn5");
    ASSERT_EQ(dialogs_->texts("error").size(), 1);
    EXPECT_TRUE(dialogs_->texts("error")[0].startsWith(QStringLiteral("Картинку «")));
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
    EXPECT_EQ(form_.editor().PendingPicture(), "");
}

TEST_F(Form7Test, PictureThatIsNoFileOrTooLargeIsRefusedWithoutReadingIt) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const quiz::test_support::FeedingFifo fifo(shell::fromQ(path(QStringLiteral("канал.png"))),
                                               shell::test_support::pngOf(image).toStdString());
    QFile huge(path(QStringLiteral("огромная.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(shell::test_support::pngWithHugeHeader(5000, 4000));
    huge.close();
    trigger("N2");
    for (const QString& picture :
         {shell::toQ(fifo.Path()), QStringLiteral("/dev/zero"), huge.fileName()})
        dialogs_->files.push_back(picture);
    for (int k = 0; k < 3; ++k) click("BitBtn5");
    EXPECT_EQ(
        dialogs_->texts("error"),
        (QStringList{
            QStringLiteral("Файл «%1» не является обычным файлом.").arg(shell::toQ(fifo.Path())),
            QStringLiteral("Файл «/dev/zero» не является обычным файлом."),
            QStringLiteral("Картинку «%1» показать нельзя: картинка слишком велика: "
                           "5000 × 4000 точек.")
                .arg(huge.fileName())}));
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
    EXPECT_EQ(form_.editor().PendingPicture(), "");
}

TEST_F(Form7Test, AMetafileTooComplexToDrawLeavesThePlaceholderAndSaysWhy) {
    QFile drawing(path(QStringLiteral("схема.wmf")));
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    const QByteArray rectangle = picture::test_support::wmfRecord(0x041B, {2000, 2000, 0, 0});
    drawing.write(picture::test_support::placeableWmf(rectangle.repeated(1000), 2000));
    drawing.close();
    trigger("N2");
    dialogs_->files.push_back(drawing.fileName());
    click("BitBtn5");
    EXPECT_EQ(
        dialogs_->texts("error"),
        QStringList{QStringLiteral("Картинку «%1» показать нельзя: рисунок слишком сложен: на "
                                   "его рисование ушло бы слишком много времени.")
                        .arg(drawing.fileName())});
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
    EXPECT_EQ(form_.editor().PendingPicture(), "");
}

TEST_F(Form7Test, AQuestionFileThatIsNoFileIsRefusedWithoutWaitingForIt) {
    const QString written = oneQuestionFile();
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const quiz::test_support::FeedingFifo fifo(shell::fromQ(path(QStringLiteral("канал.txt"))),
                                               file.readAll().toStdString());
    for (const QString& questions : {shell::toQ(fifo.Path()), QStringLiteral("/dev/zero")}) {
        dialogs_->files.push_back(questions);
        trigger("N3");
    }
    EXPECT_EQ(
        dialogs_->texts("error"),
        (QStringList{
            QStringLiteral("Файл «%1» не является обычным файлом.").arg(shell::toQ(fifo.Path())),
            QStringLiteral("Файл «/dev/zero» не является обычным файлом.")}));
    EXPECT_FALSE(child<QuestionBox>("Memo1")->isEnabled()) << "no file open";
    EXPECT_TRUE(child<QAction>("N3")->isEnabled());
}

// Whichever call of a save fails, the box names the file and says why in Russian.
TEST_F(Form7Test, AFailedSaveSaysWhyInRussian) {
    const QString file = oneQuestionFile();
    dialogs_->files.push_back(file);
    trigger("N3");
    ASSERT_TRUE(dialogs_->texts("error").isEmpty());
    const QString opening = QStringLiteral("Cannot create file \"%1\". ").arg(file);
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int call = 1;; ++call) {
        const qsizetype before = dialogs_->texts("error").size();
        bool struck = false;
        {
            const file_replace::test_support::InjectedFault fault(call);
            trigger("N5");
            struck = fault.Struck();
        }
        if (!struck) break;
        const QStringList errors = dialogs_->texts("error");
        ASSERT_EQ(errors.size(), before + 1) << "call " << call;
        ASSERT_TRUE(errors.last().startsWith(opening)) << errors.last().toStdString();
        const QString reason = errors.last().mid(opening.size());
        EXPECT_FALSE(reason.contains(latin)) << reason.toStdString();
    }
    EXPECT_TRUE(dialogs_->texts("error").contains(opening + QStringLiteral("На диске нет места.")))
        << dialogs_->texts("error").join(u'\n').toStdString();
}

TEST_F(Form7Test, AQuestionWhosePictureIsNoFileShowsThePlaceholder) {
    const quiz::test_support::FeedingFifo fifo(shell::fromQ(path(QStringLiteral("канал.png"))), "");
    const QString questions = path(QStringLiteral("вопросы.txt"));
    const auto group = [](const std::string& picture) {
        return quiz::Lines{".", picture, "\"", "Вопрос", "/", "a", "b",
                           "c", "d",     ":",  "1",      "0", "0", "0"};
    };
    quiz::Lines lines = group("/dev/zero");
    for (const std::string& line : group(fifo.Path())) lines.push_back(line);
    quiz::SaveQuestionLines(lines, shell::fromQ(questions));
    dialogs_->files.push_back(questions);
    trigger("N3");
    EXPECT_EQ(dialogs_->texts("error"),
              QStringList{QStringLiteral("Файл «/dev/zero» не является обычным файлом.")});
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
    click("BitBtn2");
    EXPECT_EQ(dialogs_->texts("error").last(),
              QStringLiteral("Файл «%1» не является обычным файлом.").arg(shell::toQ(fifo.Path())));
    EXPECT_TRUE(child<QLabel>("Image1")->isVisible());
}

TEST_F(Form7Test, ExitAsksWithAFileOpenAndCloses) {
    trigger("N2");
    child<QuestionBox>("Memo1")->setPlainText(QStringLiteral("Вопрос"));
    fillAnswers();
    click("BitBtn3");

    // Cancel must leave the window open; No, queued later, closes it without writing.
    dialogs_->answers.push_back(Dialogs::Answer::Cancel);
    trigger("N7");
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(dialogs_->texts("askSave"),
              QStringList{QStringLiteral("Сохранить изменения в файле?")});

    dialogs_->answers.push_back(Dialogs::Answer::No);
    trigger("N7");
    EXPECT_FALSE(form_.isVisible());

    // Showing the form again starts with no file open, although it was left with a question
    // stored.
    form_.show();
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral(" "));
    EXPECT_TRUE(child<QAction>("N2")->isEnabled());
    EXPECT_FALSE(child<QAction>("N4")->isEnabled());
}

TEST_F(Form7Test, EscapeDoesNotCloseButTheCloseBoxDoesWithoutAQuestion) {
    trigger("N2");
    child<QuestionBox>("Memo1")->setPlainText(QStringLiteral("Вопрос"));
    fillAnswers();
    click("BitBtn3");
    QTest::keyClick(&form_, Qt::Key_Escape);
    EXPECT_TRUE(form_.isVisible());
    // close() takes the path of the window's close box. Unlike N7 it does not ask, so no dialog
    // appears even with a question stored.
    form_.close();
    EXPECT_FALSE(form_.isVisible());
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(Form7Test, EnterInAFieldPressesNoButton) {
    trigger("N2");
    child<QuestionBox>("Memo1")->setPlainText(QStringLiteral("Первый"));
    fillAnswers();
    click("BitBtn3");
    click("BitBtn4");
    // If Return pressed this enabled button, the form would go back to question 1: the label would
    // read 1 and the typed answer would be replaced. The checks below would show both.
    ASSERT_TRUE(child<QPushButton>("BitBtn1")->isEnabled());
    auto* answer = child<QLineEdit>("otvet1");
    answer->setFocus();
    answer->setText(QStringLiteral("Набрано"));
    QTest::keyClick(answer, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("2"));
    EXPECT_EQ(answer->text(), QStringLiteral("Набрано"));
    EXPECT_TRUE(dialogs_->shown.empty());
}

}  // namespace
