#include "quiz/ui/form5.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "file_replace/test_support/scratch_folder.h"
#include "picture/test_support/metafile_bytes.h"
#include "quiz/question_file.h"
#include "quiz/run_texts.h"
#include "quiz/test_support/feeding_fifo.h"
#include "quiz/ui/form6.h"
#include "quiz/ui/picture_box.h"
#include "shell/qstr.h"
#include "shell/test_support/picture_files.h"
#include "shell/test_support/scripted_dialogs.h"

void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }
void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{" << texts.join(QStringLiteral("} {")).toStdString() << "}";
}
void PrintTo(const QPoint& point, std::ostream* out) { *out << point.x() << "," << point.y(); }

namespace {

using file_replace::test_support::ScratchFolder;
using quiz::Lines;

Lines Group(const std::string& text, const std::string& picture, const Lines& points) {
    Lines group{".", picture, "\"", text, "/", "ответ a", "ответ b", "ответ c", "ответ d", ":"};
    group.insert(group.end(), points.begin(), points.end());
    return group;
}

Lines Join(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class Form5Test : public ::testing::Test {
protected:
    Form5Test() { form5_.setDurationDialog(&form6_); }

    // A picture whose pixel (x, y) is (x, y, 0), so a grab shows which part of it is on view.
    std::string WritePicture(const std::string& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 0));
        const std::string path = folder_.Path(name);
        image.save(shell::toQ(path));
        return path;
    }

    std::string WriteQuestions(const Lines& lines) {
        const std::string path = folder_.Path("вопросы");
        quiz::SaveQuestionLines(lines, path);
        return path;
    }

    void Open(const std::string& path) {
        dialogs_->files.push_back(shell::toQ(path));
        form5_.N2->trigger();
    }

    // Types `text` into the duration dialog and confirms it, once the dialog is up.
    void SetDuration(const QString& text) {
        QTimer::singleShot(0, &form6_, [this, text] {
            form6_.Edit1->setText(text);
            form6_.BitBtn1->click();
        });
        form5_.N4->trigger();
    }

    ScratchFolder folder_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
    TForm5 form5_;
    TForm6 form6_;
};

// Tests and tools that look controls up by name find them under the design's names.
TEST_F(Form5Test, ControlsCarryTheirDesignNames) {
    const std::pair<QObject*, const char*> controls[] = {
        {form5_.N2, "N2"},           {form5_.N3, "N3"},
        {form5_.BitBtn3, "BitBtn3"}, {form5_.RadioButton4, "RadioButton4"},
        {form5_.otvet2, "otvet2"},   {form5_.Image2, "Image2"},
        {form5_.Timer1, "Timer1"},   {form5_.second, "second"},
    };
    for (const auto& [control, name] : controls)
        EXPECT_EQ(form5_.findChild<QObject*>(QLatin1String(name)), control) << name;
}

TEST_F(Form5Test, RunsATestEndToEnd) {
    const std::string picture = WritePicture("порт.png", 100, 80);
    form5_.show();
    EXPECT_FALSE(form5_.BitBtn3->isEnabled()) << "the opening reset";
    EXPECT_FALSE(form5_.RadioButton1->isEnabled());

    Open(WriteQuestions(Join(Group("Адрес порта LPT1?", picture, {"0", "3", "0", "0"}),
                             Group("Адрес порта COM1?", "", {"0", "0", "5", "0"}))));
    EXPECT_TRUE(form5_.BitBtn3->isEnabled());
    EXPECT_TRUE(form5_.N3->isEnabled());
    EXPECT_FALSE(form5_.N2->isEnabled());

    form5_.move(120, 80);
    SetDuration(QStringLiteral("0") + QLocale::system().decimalPoint() + QStringLiteral("05"));
    EXPECT_EQ(form5_.run().DurationText(), shell::fromQ(form6_.Edit1->text()));
    const QRect outer = form5_.frameGeometry();
    const QSize inner = form6_.frameGeometry().size();
    EXPECT_EQ(form6_.frameGeometry().topLeft(),
              QPoint(quiz::CentredOrigin(outer.left(), outer.width(), inner.width()),
                     quiz::CentredOrigin(outer.top(), outer.height(), inner.height())));

    form5_.BitBtn3->click();
    EXPECT_EQ(form5_.Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(form5_.Label3->text(), QStringLiteral("Адрес порта LPT1?\n"));
    EXPECT_EQ(form5_.otvet1->text(), QStringLiteral("ответ a"));
    EXPECT_TRUE(form5_.Image2->isVisible());
    EXPECT_FALSE(form5_.Image1->isVisible());
    EXPECT_TRUE(form5_.RadioButton1->isEnabled());
    EXPECT_FALSE(form5_.N1->menuAction()->isEnabled());
    EXPECT_TRUE(form5_.Timer1->isActive());

    form5_.RadioButton2->click();
    form5_.BitBtn2->click();
    EXPECT_EQ(form5_.Label2->text(), QStringLiteral("2"));
    EXPECT_TRUE(form5_.Image1->isVisible()) << "the default picture";
    EXPECT_FALSE(form5_.RadioButton2->isChecked());
    EXPECT_FALSE(form5_.BitBtn4->isEnabled());
    form5_.RadioButton3->click();
    EXPECT_TRUE(form5_.BitBtn4->isEnabled());
    form5_.BitBtn1->click();
    EXPECT_TRUE(form5_.RadioButton2->isChecked()) << "the stored answer of question 1";

    form5_.Timer1Timer();
    form5_.BitBtn4->click();
    EXPECT_TRUE(form5_.Res->isVisible());
    EXPECT_TRUE(form5_.Label11->isVisible());
    EXPECT_EQ(form5_.Res->text(), QStringLiteral("8  баллов"));
    EXPECT_EQ(form5_.otvet1->text(), QString());
    EXPECT_TRUE(form5_.N1->menuAction()->isEnabled());
    EXPECT_FALSE(form5_.Timer1->isActive());
    EXPECT_EQ(form5_.second->text(), QStringLiteral("01"));

    // Started again from the menu, the clock counts on and runs out at three seconds.
    form5_.N3->trigger();
    form5_.RadioButton2->click();
    form5_.Timer1Timer();
    EXPECT_EQ(form5_.Res->text(), QStringLiteral("8  баллов")) << "until the new finish";
    form5_.Timer1Timer();
    EXPECT_EQ(form5_.second->text(), QStringLiteral("03"));
    EXPECT_EQ(form5_.Res->text(), QStringLiteral("3  балла"));
    EXPECT_FALSE(form5_.Timer1->isActive());
    EXPECT_FALSE(form5_.N1->menuAction()->isEnabled()) << "only \"Закрыть\" is left";
    EXPECT_EQ(form5_.otvet1->text(), QStringLiteral("ответ a"));

    form5_.N5->trigger();
    EXPECT_FALSE(form5_.isVisible());
    EXPECT_TRUE(form5_.N1->menuAction()->isEnabled());
    EXPECT_TRUE(form5_.N2->isEnabled());
    EXPECT_TRUE(dialogs_->texts("error").isEmpty())
        << dialogs_->texts("error").join("; ").toStdString();
}

// What a screen reader reads of the control that has the focus.
QString focusedText(QWidget& window, QAccessible::Text text) {
    QWidget* focused = window.focusWidget();
    return focused ? QAccessible::queryAccessibleInterface(focused)->text(text) : QString();
}

TEST_F(Form5Test, TheQuestionShownAndTheResultTakeTheFocusWithWhatTheySay) {
    const std::string picture = WritePicture("порт.png", 10, 10);
    form5_.show();
    form5_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form5_));
    Open(WriteQuestions(Join(Group("Адрес порта LPT1?", picture, {"0", "3", "0", "0"}),
                             Group("Адрес порта COM1?", "", {"0", "0", "5", "0"}))));

    form5_.BitBtn3->setFocus();
    QTest::keyClick(form5_.BitBtn3, Qt::Key_Space);
    EXPECT_EQ(form5_.focusWidget(), form5_.Label3);
    EXPECT_EQ(focusedText(form5_, QAccessible::Name), "Вопрос №1: Адрес порта LPT1?");
    EXPECT_EQ(focusedText(form5_, QAccessible::Description), "Рисунок: порт.png");
    // Tab goes on from the question to its answers.
    QTest::keyClick(form5_.Label3, Qt::Key_Tab);
    EXPECT_EQ(form5_.focusWidget(), form5_.RadioButton1);

    form5_.RadioButton2->click();
    QTest::keyClick(form5_.BitBtn2, Qt::Key_Space);
    EXPECT_EQ(form5_.focusWidget(), form5_.Label3);
    EXPECT_EQ(focusedText(form5_, QAccessible::Name), "Вопрос №2: Адрес порта COM1?");
    EXPECT_EQ(focusedText(form5_, QAccessible::Description), "");
    form5_.RadioButton3->click();
    QTest::keyClick(form5_.BitBtn1, Qt::Key_Space);
    EXPECT_EQ(focusedText(form5_, QAccessible::Name), "Вопрос №1: Адрес порта LPT1?");

    form5_.Timer1Timer();
    QTest::keyClick(form5_.BitBtn4, Qt::Key_Space);
    EXPECT_EQ(form5_.focusWidget(), form5_.Res);
    EXPECT_EQ(focusedText(form5_, QAccessible::Name), "Результат: 8 баллов, время 00:01");

    // Started again from the menu: the question takes the focus again.
    form5_.N3->trigger();
    EXPECT_EQ(form5_.focusWidget(), form5_.Label3);
}

TEST_F(Form5Test, ClosingLeavesARunningClockRunningUntilTheNextOpening) {
    form5_.show();
    Open(WriteQuestions(Group("Вопрос", "", {"1", "0", "0", "0"})));
    form5_.BitBtn3->click();
    form5_.N5->trigger();
    EXPECT_TRUE(form5_.Timer1->isActive());
    form5_.Timer1Timer();
    EXPECT_EQ(form5_.run().ElapsedSeconds(), 1);

    form5_.show();
    EXPECT_FALSE(form5_.Timer1->isActive());
    EXPECT_FALSE(form5_.N3->isEnabled());
}

TEST_F(Form5Test, EscapeDoesNotLeaveTheTest) {
    form5_.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form5_, &escape);
    EXPECT_TRUE(form5_.isVisible());
}

TEST_F(Form5Test, ReportsMissingPicturesAndUnreadableFiles) {
    form5_.show();
    const std::string missing = folder_.Path("нет.png");
    Open(WriteQuestions(Group("Вопрос", missing, {"1", "0", "0", "0"})));
    EXPECT_EQ(dialogs_->texts("information"),
              QStringList{QStringLiteral("Не найдены файлы картинок:\n") + shell::toQ(missing)});
    EXPECT_FALSE(form5_.BitBtn3->isEnabled());
    EXPECT_TRUE(form5_.N2->isEnabled());

    Open(WriteQuestions(Group("Вопрос", "", {"1", "много", "0", "0"})));
    Open(folder_.Path("нет такого файла"));
    EXPECT_EQ(dialogs_->texts("error"),
              (QStringList{QStringLiteral("'много' is not a valid integer value."),
                           QStringLiteral("Cannot open file \"") +
                               shell::toQ(folder_.Path("нет такого файла")) +
                               QStringLiteral("\". Нет такого файла или папки.")}));
    EXPECT_FALSE(form5_.BitBtn3->isEnabled());

    const auto shown = dialogs_->shown.size();
    form5_.N2->trigger();
    EXPECT_EQ(dialogs_->shown.size(), shown + 1) << "a cancelled dialog shows nothing more";
}

TEST_F(Form5Test, AQuestionFileThatIsNoFileIsRefusedWithoutWaitingForIt) {
    form5_.show();
    const std::string questions = file_replace::test_support::ReadAll(
        WriteQuestions(Group("Вопрос", "", {"1", "0", "0", "0"})));
    const quiz::test_support::FeedingFifo fifo(folder_.Path("канал"), questions);
    Open(fifo.Path());
    Open("/dev/zero");
    EXPECT_EQ(
        dialogs_->texts("error"),
        (QStringList{
            QStringLiteral("Файл «%1» не является обычным файлом.").arg(shell::toQ(fifo.Path())),
            QStringLiteral("Файл «/dev/zero» не является обычным файлом.")}));
    EXPECT_FALSE(form5_.BitBtn3->isEnabled());
    EXPECT_TRUE(form5_.N2->isEnabled());
}

TEST_F(Form5Test, APictureThatCannotBeShownStopsTheStart) {
    form5_.show();
    const std::string textFile = folder_.Path("картинка.txt");
    quiz::SaveQuestionLines({"не картинка"}, textFile);
    Open(WriteQuestions(Group("Вопрос", textFile, {"1", "0", "0", "0"})));
    form5_.BitBtn3->click();
    EXPECT_EQ(dialogs_->texts("error"),
              QStringList{QStringLiteral("Unknown picture file extension (.txt)")})
        << "\")\" sorts before \".\", so no full stop is added";
    EXPECT_EQ(form5_.Label3->text(), QStringLiteral("Вопрос\n"));
    EXPECT_TRUE(form5_.Image1->isVisible());
    EXPECT_FALSE(form5_.Timer1->isActive());
    EXPECT_TRUE(form5_.BitBtn3->isEnabled());
}

TEST_F(Form5Test, APictureTooLargeToDecodeStopsTheStartWithItsSize) {
    form5_.show();
    const std::string huge = folder_.Path("огромная.png");
    file_replace::test_support::WriteBytes(
        huge, shell::test_support::pngWithHugeHeader(5000, 4000).toStdString());
    Open(WriteQuestions(Group("Вопрос", huge, {"1", "0", "0", "0"})));
    form5_.BitBtn3->click();
    EXPECT_EQ(dialogs_->texts("error"),
              QStringList{QStringLiteral("Cannot open file \"") + shell::toQ(huge) +
                          QStringLiteral("\". Картинка слишком велика: 5000 × 4000 точек.")});
    EXPECT_FALSE(form5_.Timer1->isActive());
}

TEST_F(Form5Test, AMetafileTooComplexToDrawStopsTheStartSayingSo) {
    form5_.show();
    const std::string drawing = folder_.Path("схема.wmf");
    const QByteArray rectangle = picture::test_support::wmfRecord(0x041B, {2000, 2000, 0, 0});
    file_replace::test_support::WriteBytes(
        drawing, picture::test_support::placeableWmf(rectangle.repeated(1000), 2000).toStdString());
    Open(WriteQuestions(Group("Вопрос", drawing, {"1", "0", "0", "0"})));
    form5_.BitBtn3->click();
    EXPECT_EQ(dialogs_->texts("error"),
              QStringList{QStringLiteral("Cannot open file \"") + shell::toQ(drawing) +
                          QStringLiteral("\". Рисунок слишком сложен: на его рисование ушло бы "
                                         "слишком много времени.")});
    EXPECT_FALSE(form5_.Timer1->isActive());
}

TEST_F(Form5Test, APictureThatIsNoFileIsListedAsMissing) {
    form5_.show();
    const quiz::test_support::FeedingFifo fifo(folder_.Path("канал.png"), "");
    Open(WriteQuestions(Join(Group("Вопрос", fifo.Path(), {"1", "0", "0", "0"}),
                             Group("Вопрос", "/dev/zero", {"1", "0", "0", "0"}))));
    EXPECT_EQ(dialogs_->texts("information"),
              QStringList{QStringLiteral("Не найдены файлы картинок:\n") + shell::toQ(fifo.Path()) +
                          QStringLiteral(" (не является обычным файлом)\n"
                                         "/dev/zero (не является обычным файлом)")});
    EXPECT_FALSE(form5_.BitBtn3->isEnabled());
}

TEST_F(Form5Test, APhotographIsTurnedAsItsOrientationSays) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string photo = folder_.Path("снимок.jpg");
    QImageWriter writer(shell::toQ(photo));
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    form5_.show();
    Open(WriteQuestions(Group("Вопрос", photo, {"1", "0", "0", "0"})));
    form5_.BitBtn3->click();
    EXPECT_EQ(form5_.Image2->image().size(), QSize(20, 40));
}

TEST_F(Form5Test, ADurationThatIsNotANumberIsReportedAndStartsNothing) {
    form5_.show();
    Open(WriteQuestions(Group("Вопрос", "", {"1", "0", "0", "0"})));
    SetDuration(QStringLiteral("полчаса"));
    form5_.BitBtn3->click();
    EXPECT_EQ(dialogs_->texts("error"),
              QStringList{QStringLiteral("'полчаса' is not a valid floating point value.")});
    EXPECT_FALSE(form5_.Timer1->isActive());
    EXPECT_TRUE(form5_.BitBtn3->isEnabled());
}

TEST_F(Form5Test, CancelKeepsTheTypedTextButNotTheDuration) {
    QTimer::singleShot(0, &form6_, [this] {
        form6_.Edit1->setText(QStringLiteral("45"));
        form6_.BitBtn2->click();
    });
    form5_.N4->trigger();
    EXPECT_EQ(form5_.run().DurationText(), "30");
    EXPECT_EQ(form6_.Edit1->text(), QStringLiteral("45"));
}

struct Sample {
    int width;
    int height;
    QPoint at;      // a point of the box
    QRgb expected;  // what shows there
};

TEST(PictureBox, ShowsThePictureCentredUnscaledAndCut) {
    const QRgb background = qRgb(1, 2, 3);
    const Sample samples[] = {
        {277, 237, {0, 0}, qRgb(50, 50, 0)},  // larger: cut 50 pixels on every side
        {277, 237, {176, 136}, qRgb(226, 186, 0)},
        {77, 37, {50, 50}, qRgb(0, 0, 0)},  // smaller: the rest is the background
        {77, 37, {126, 86}, qRgb(76, 36, 0)},
        {77, 37, {49, 50}, background},
    };
    for (const Sample& s : samples) {
        QImage image(s.width, s.height, QImage::Format_RGB32);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) image.setPixel(x, y, qRgb(x, y, 0));
        PictureBox box;
        box.setFixedSize(177, 137);
        QPalette palette = box.palette();
        palette.setColor(QPalette::Window, QColor(background));
        box.setPalette(palette);
        box.setAutoFillBackground(true);
        box.setImage(image);
        const QImage shown = box.grab().toImage();
        EXPECT_EQ(shown.pixel(s.at), s.expected)
            << s.width << " at " << s.at.x() << "," << s.at.y();
    }
}

}  // namespace
