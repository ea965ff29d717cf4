#include "shell/error_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "shell/save_prompt.h"
#include "shell/test_support/scripted_dialogs.h"

namespace {

struct FullStopCase {
    const char* name;
    const char* message;
    const char* shown;
};

class ErrorBoxText : public ::testing::TestWithParam<FullStopCase> {};

// The last character decides by its code. In "value 5" the '5' (0x35) is above '.' (0x2E), so a
// stop is added; in "a-" the '-' (0x2D) is below it, so the text stays as it is. An empty message
// becomes a lone stop.
TEST_P(ErrorBoxText, AddsAFullStopUnlessTheMessageEndsAtOrBelowIt) {
    EXPECT_EQ(shell::errorBoxText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxText,
    ::testing::Values(FullStopCase{"Letter", "Файл не найден", "Файл не найден."},
                      FullStopCase{"FullStop", "Готово.", "Готово."},
                      FullStopCase{"Exclamation", "Ошибка!", "Ошибка!"},    // '!' sorts before '.'
                      FullStopCase{"Bracket", "Строка (7)", "Строка (7)"},  // ')' too
                      FullStopCase{"Hyphen", "a-", "a-"},
                      FullStopCase{"Digit", "value 5", "value 5."},
                      FullStopCase{"Slash", "Path /tmp/", "Path /tmp/."},  // '/' sorts after '.'
                      FullStopCase{"Empty", "", "."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GuardedHandler, ShowsTheEscapedErrorInTheStandardBoxAndGoesOn) {
    shell::test_support::ScriptedDialogsGuard dialogs;
    bool before = false;
    shell::guarded(nullptr, [&] {
        before = true;
        throw std::runtime_error("Нет строки с индексом 3");
    });
    EXPECT_TRUE(before);
    ASSERT_EQ(dialogs->shown.size(), 1U);
    EXPECT_EQ(dialogs->shown[0].kind, "error");
    EXPECT_EQ(dialogs->shown[0].title, QStringLiteral("Велорна"));
    EXPECT_EQ(dialogs->shown[0].text, QStringLiteral("Нет строки с индексом 3."));
}

}  // namespace

namespace {

TEST(SavePrompt, ButtonsStandNoOkCancelWithOkTheDefault) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Велорна"), QStringLiteral("Сохранить?"));
    const shell::SavePromptButtons buttons = shell::addSavePromptButtons(box);
    box.show();
    QCoreApplication::processEvents();
    // Maps each button's corner into the box, so positions compare even if the buttons have
    // different parents.
    const auto x = [&box](QAbstractButton* button) {
        return button->mapTo(&box, QPoint(0, 0)).x();
    };
    EXPECT_LT(x(buttons.no), x(buttons.ok));
    EXPECT_LT(x(buttons.ok), x(buttons.cancel));
    EXPECT_EQ(box.defaultButton(), buttons.ok);
    EXPECT_EQ(box.escapeButton(), buttons.cancel);
}

}  // namespace
