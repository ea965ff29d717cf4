// The standard dialogs the program opens, as the user sees them with Qt's Russian translation:
// Russian button texts everywhere but in the exit question, whose text names "OK" and "Cancel";
// and the page viewer's context menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <functional>

#include "app/browser/print_dialogs.h"
#include "shell/dialogs.h"
#include "shell/focus_return.h"
#include "shell/qt_translation.h"

namespace {

// The texts of the dialog's visible buttons and of its actions, without mnemonic marks.
QStringList controlTexts(QWidget* dialog) {
    QStringList texts;
    // Takes its text by value to strip the marks, so "&Отмена" is kept as "Отмена". Empty texts,
    // as of buttons with only an icon, and repeated ones are dropped.
    const auto add = [&texts](QString text) {
        text.remove(u'&');
        if (!text.isEmpty() && !texts.contains(text)) texts << text;
    };
    // isVisibleTo asks whether a button would show with the dialog, which leaves out buttons the
    // dialog hides on purpose.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog)) add(button->text());
    for (QAction* action : dialog->findChildren<QAction*>()) add(action->text());
    return texts;
}

// Runs `open`, which shows a modal dialog and waits for it; takes the dialog's texts and
// rejects it.
QStringList textsOfDialog(const std::function<void()>& open) {
    QStringList texts;
    // open() does not return while the dialog is up, but the dialog runs an event loop of its own,
    // and this timer fires inside it.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog may not be up yet at this tick; the timer simply tries again at the next.
        if (dialog == nullptr || !dialog->isVisible()) return;
        // Stopped before the dialog is rejected, so that no later tick handles a dialog again.
        poll.stop();
        texts = controlTexts(dialog);
        // Ends the dialog's loop, which lets open() return. The texts are taken before, while the
        // buttons still exist.
        dialog->reject();
    });
    poll.start();
    open();
    return texts;
}

// An English word left untranslated; "OK" is the Russian button's name too.
bool hasEnglishWord(const QString& text) {
    // Two Latin letters in a row make a word: "Cancel" matches, while "A4" with its single letter
    // does not.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    return text != QStringLiteral("OK") && latin.match(text).hasMatch();
}

class StandardDialogsTest : public ::testing::Test {
protected:
    // Runs once before the first test of a suite, for the derived parameterised suite as well. The
    // translation has to be in place before a dialog is built, since its texts are looked up then.
    static void SetUpTestSuite() { ASSERT_TRUE(shell::installQtTranslation()); }
};

struct DialogCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void()> open;
    QString expected;  // one text the dialog must show
};

class StandardDialogText : public StandardDialogsTest,
                           public ::testing::WithParamInterface<DialogCase> {};

TEST_P(StandardDialogText, ShowsRussianButtons) {
    const QStringList texts = textsOfDialog(GetParam().open);
    // Stops here on an empty list, which would otherwise go through the loop below without a
    // single check.
    ASSERT_FALSE(texts.isEmpty()) << "no dialog came up";
    EXPECT_TRUE(texts.contains(GetParam().expected)) << texts.join(u'|').toStdString();
    for (const QString& text : texts) EXPECT_FALSE(hasEnglishWord(text)) << text.toStdString();
}

// Built at the first call, when a case runs, and not while the cases are being listed: a QPrinter
// needs the application object to exist. The three print cases share it.
QPrinter& printer() {
    static QPrinter printer;
    return printer;
}

// Each lambda only opens its dialog and is not called until its case runs. The temporary that
// makeSystemPrintDialogs returns lives to the end of the statement, so it outlasts the modal call
// made on it.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, StandardDialogText,
    ::testing::Values(
        DialogCase{"Open",
                   [] { shell::dialogs().openFile(nullptr, QStringLiteral("Открыть"), {}); },
                   QStringLiteral("Открыть")},
        DialogCase{"SaveAs",
                   [] { shell::dialogs().saveFile(nullptr, QStringLiteral("Сохранить"), {}); },
                   QStringLiteral("Сохранить")},
        DialogCase{"Print", [] { makeSystemPrintDialogs()->print(nullptr, printer()); },
                   QStringLiteral("Печать")},
        DialogCase{"PageSetup", [] { makeSystemPrintDialogs()->pageSetup(nullptr, printer()); },
                   QStringLiteral("Отмена")},
        DialogCase{"Preview",
                   [] { makeSystemPrintDialogs()->preview(nullptr, printer(), [](QPrinter*) {}); },
                   QStringLiteral("Следующая страница")},
        DialogCase{"ErrorBox",
                   [] { shell::dialogs().error(nullptr, QStringLiteral("Велорна"), {}); },
                   QStringLiteral("OK")},
        DialogCase{"Question",
                   [] { shell::dialogs().confirm(nullptr, QStringLiteral("Велорна"), {}); },
                   QStringLiteral("Отмена")},
        DialogCase{"SavePrompt",
                   [] { shell::dialogs().askSave(nullptr, QStringLiteral("Велорна"), {}); },
                   QStringLiteral("Нет")}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StandardDialogsTest, ExitQuestionKeepsTheButtonNamesItsTextGives) {
    const QStringList texts = textsOfDialog([] {
        shell::dialogs().confirmExit(
            nullptr, QStringLiteral("Выход из программы..."),
            QStringLiteral("Нажмите \"ОК - выход\" или \"Cancel\" для отмены!"));
    });
    // Compares the whole list, so a further button or another order fails too. "Cancel" would not
    // pass hasEnglishWord, which is why this dialog has a test of its own outside the table.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
}

// Two fields in a window of their own; the second has the focus.
struct FocusedWindow {
    FocusedWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        second->setFocus();
    }
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
};

TEST_F(StandardDialogsTest, AFocusReturnGivesTheWindowItsActivationAndFocusBack) {
    FocusedWindow ours;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ours.window));
    QWidget elsewhere;
    {
        const shell::FocusReturn back(ours.second);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        ours.first->setFocus();
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(&ours.window));
    EXPECT_EQ(QApplication::focusWidget(), ours.second);
}

// Return in the file name field chooses the file; the window that asked has the keys again.
TEST_F(StandardDialogsTest, ReturnInAFileDialogLeavesItsWindowActive) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("вопросы.txt"));
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FocusedWindow ours;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ours.window));

    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return;
        poll.stop();
        name->setText(chosen);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start();
    EXPECT_EQ(shell::dialogs().openFile(ours.second, QStringLiteral("Открыть"), {}), chosen);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&ours.window));
    EXPECT_EQ(QApplication::focusWidget(), ours.second);
}

TEST_F(StandardDialogsTest, PageMenuIsRussian) {
    // The actions and their texts belong to the page object, so neither a view nor a loaded
    // document is needed.
    QWebEnginePage page;
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload,
          QWebEnginePage::SavePage, QWebEnginePage::ViewSource, QWebEnginePage::Copy}) {
        const QString text = page.action(action)->text();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(hasEnglishWord(text)) << text.toStdString();
    }
}

}  // namespace
