#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include "app/browser/browser.h"
#include "app/form1.h"
#include "app/logic/command_line.h"
#include "app/project1.h"
#include "course/table.h"
#include "shell/mnemonic.h"
#include "shell/qstr.h"
#include "shell/test_support/program_folder.h"
#include "shell/test_support/scripted_dialogs.h"
#include "stand/centronics.h"
#include "stand/test_support/fake_device_calls.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_com_byte.h"
#include "stand/ui/panel_lpt.h"
#include "stand/ui/panel_printer.h"
#include "stand/ui/stand_panels.h"

namespace {

// A program folder whose course table has a stand section of five nodes, on the simulated stand;
// the last has no panel.
class StandSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        course::Table table;
        table.Open(folder_.tablePath());
        const char* titles[] = {"Стенд LPT", "Стенд COM", "Печать на LPT1", "Передача байта COM1", "Описание стенда"};
        for (int index = 0; index < kNodes; ++index) {
            table.Append();
            table.SetField("abs_ind", std::to_string(index));
            table.SetField("teory_lev", "0");
            table.SetField("teory", "Тема " + std::to_string(index));
            table.SetField("Stend_Lev", "0");
            table.SetField("Stend", titles[index]);
            table.Post();
        }
        openWindow(MainWindowOptions{folder_.path(), true, {}, {}});
    }

    static constexpr int kNodes = 5;
    static constexpr int kNodeWithoutPanel = 4;

    // A second call builds the new window before the assignment destroys the old one, so for a
    // moment both exist on the same folder.
    void openWindow(MainWindowOptions options) {
        window_ = std::make_unique<TForm1>(std::move(options));
        window_->show();
    }

    QAction* menuAction(const QString& caption) const {
        for (QAction* action : window_->mainMenu()->actions()) {
            if (shell::shownText(action->text()) == caption) return action;
        }
        return nullptr;
    }
    void enterStand() const { menuAction(QStringLiteral("Лабораторный стенд"))->trigger(); }
    void select(int node) const {
        window_->treeView()->setCurrentItem(window_->treeView()->topLevelItem(node));
    }

    shell::test_support::ProgramFolder folder_;
    shell::test_support::ScriptedDialogsGuard dialogs_;
    std::unique_ptr<TForm1> window_;
};

TEST_F(StandSectionTest, EnteringShowsTheLptPanelInThePlaceOfTheViewer) {
    window_->standPorts().Out32(stand::kLptData, 0xFF);
    window_->standPorts().Out32(stand::kLptControl, 0x0F);
    window_->standPorts().Out32(stand::kComData, 0x41);
    window_->standPorts().Out32(stand::kComModemControl, 0x03);

    enterStand();

    EXPECT_TRUE(window_->standPanel<PanelLPT>()->isVisible());
    EXPECT_FALSE(window_->standPanel<PanelCOM>()->isVisible());
    EXPECT_FALSE(window_->browser()->isVisible());
    EXPECT_EQ(window_->pageState().currentSection, "Stend");
    EXPECT_EQ(window_->focusWidget(), window_->standPanel<PanelLPT>()->sCheckBox1)
        << "the keyboard follows";
    ASSERT_EQ(window_->treeView()->topLevelItemCount(), kNodes);
    EXPECT_EQ(window_->treeView()->topLevelItem(1)->text(0), QStringLiteral("Стенд COM"));
    EXPECT_EQ(window_->standPorts().Inp32(stand::kLptData), 0);
    EXPECT_EQ(window_->standPorts().Inp32(stand::kLptControl), 0);
    EXPECT_EQ(window_->standPorts().Inp32(stand::kComData), 0);
    EXPECT_EQ(window_->standPorts().Inp32(stand::kComModemControl), 0x03);
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->PortInfo->text().contains("--simulated-stand"));
    EXPECT_TRUE(window_->standPanel<PanelCOM>()->PortInfo->text().startsWith("COM1: "));
    EXPECT_TRUE(dialogs_->shown.empty());
}

// The devices named on the command line are the only ones the stand tries; these paths hold
// none.
TEST_F(StandSectionTest, DevicesNamedOnTheCommandLineAreTheOnesTheStandTries) {
    const QString com = folder_.path() + QStringLiteral("no-com");
    const QString lpt = folder_.path() + QStringLiteral("no-lpt");
    const logic::ParsedCommandLine parsed =
        logic::ParseCommandLine({"--com=" + shell::fromQ(com), "--lpt", shell::fromQ(lpt)});
    ASSERT_EQ(parsed.error, "");
    openWindow(MainWindowOptionsFrom(parsed.line, folder_.path()));
    enterStand();
    EXPECT_EQ(window_->standPanel<PanelCOM>()->PortInfo->text(),
              QStringLiteral("COM1: имитация стенда с заглушкой (устройства %1 нет)").arg(com));
    EXPECT_EQ(window_->standPanel<PanelLPT>()->PortInfo->text(),
              QStringLiteral("LPT1: имитация стенда с заглушкой (устройства %1 нет)").arg(lpt));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(StandSectionTest, NodesZeroAndOneSwitchThePanels) {
    enterStand();
    select(1);
    EXPECT_FALSE(window_->standPanel<PanelLPT>()->isVisible());
    EXPECT_TRUE(window_->standPanel<PanelCOM>()->isVisible());
    select(kNodeWithoutPanel);
    EXPECT_TRUE(window_->standPanel<PanelCOM>()->isVisible());
    select(0);
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->isVisible());
    EXPECT_FALSE(window_->standPanel<PanelCOM>()->isVisible());
}

TEST_F(StandSectionTest, EachNodeOfThePanelTableShowsItsPanelAlone) {
    const std::vector<QWidget*> panels = window_->standPanels();
    const std::span<const stand::ui::PanelEntry> table = stand::ui::StandPanels();
    ASSERT_EQ(panels.size(), table.size());
    enterStand();
    for (std::size_t shown = table.size(); shown-- > 0;) {
        ASSERT_LT(table[shown].node, kNodeWithoutPanel);
        select(table[shown].node);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            EXPECT_EQ(panels[i]->isVisible(), i == shown) << panels[i]->objectName().toStdString();
        }
        EXPECT_FALSE(window_->browser()->isVisible());
    }
}

// «Введение» and «Последовательный порт COM1» share the index 1.
TEST_F(StandSectionTest, AStandNodeShowsItsPanelAfterAPageOfTheSameIndex) {
    select(1);
    ASSERT_EQ(window_->pageState().shownIndex, 1);
    enterStand();
    select(1);
    EXPECT_TRUE(window_->standPanel<PanelCOM>()->isVisible());
    EXPECT_FALSE(window_->standPanel<PanelLPT>()->isVisible());
}

TEST_F(StandSectionTest, ThePrinterNodePrintsOnTheSimulatedPrinterUntilTheSectionIsLeft) {
    enterStand();
    PanelPrinter* printer = window_->standPanel<PanelPrinter>();
    select(2);
    ASSERT_TRUE(printer->isVisible());
    EXPECT_EQ(window_->standPorts().Inp32(stand::kLptStatus) & stand::kSelectBit,
              stand::kSelectBit);
    EXPECT_TRUE(printer->PortInfo->text().contains(QStringLiteral("подключён принтер")));

    printer->PrintText->setText(QStringLiteral("Й"));
    QTest::mouseClick(printer->PrintButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([printer] { return !printer->printing(); }, 10000));
    EXPECT_EQ(printer->Paper->toPlainText(), QStringLiteral("Й"));
    EXPECT_EQ(printer->PrintMessage->text(), QStringLiteral("Напечатано: принято байт: 1 из 1"));

    // The loopback plug is back on LPT1 for the other panels.
    select(0);
    EXPECT_FALSE(printer->isVisible());
    window_->standPorts().Out32(stand::kLptData, 0x01);
    EXPECT_EQ(window_->standPorts().Inp32(stand::kLptStatus), stand::LoopbackStatus(0x01));
    EXPECT_TRUE(dialogs_->shown.empty());
}

TEST_F(StandSectionTest, TheByteNodeSendsAByteThroughTheLoopbackPlug) {
    enterStand();
    PanelCOMByte* panel = window_->standPanel<PanelCOMByte>();
    select(3);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(window_->standPanel<PanelCOM>()->isVisible());
    EXPECT_EQ(panel->TitleLabel->text(), QStringLiteral(" Передача байта COM1"));
    panel->ByteEdit->setText(QStringLiteral("A"));
    QTest::mouseClick(panel->SendButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->ReceivedLabel->text().isEmpty(); }, 5000));
    EXPECT_EQ(panel->ReceivedLabel->text(), QStringLiteral("Принят байт 0x41 (\"A\"), ошибок нет"));
    select(1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(dialogs_->shown.empty());
}

// A student's own program may take the ports while another section is shown.
TEST_F(StandSectionTest, LeavingTheSectionReleasesThePortDevicesAndEnteringTakesThemAgain) {
    stand::test_support::FakeDeviceCalls calls;
    calls.devices = {{"/dev/parport0", 3}, {"/dev/ttyS0", 4}};
    MainWindowOptions options{folder_.path(), false, {}, {}};
    options.deviceCalls = &calls;
    openWindow(std::move(options));
    const auto count = [&calls](const char* name) { return calls.Named(name).size(); };

    enterStand();
    EXPECT_EQ(count("open"), 2u);
    EXPECT_EQ(window_->standPorts().Lpt().backend, stand::Backend::kHardware);
    EXPECT_EQ(count("close"), 0u);
    menuAction(QStringLiteral("Теоретический материал"))->trigger();
    EXPECT_EQ(count("close"), 2u);
    EXPECT_EQ(window_->standPorts().Com().backend, stand::Backend::kSimulated);
    menuAction(QStringLiteral("Тестирование"))->trigger();  // no test window here: only leaves
    EXPECT_EQ(count("close"), 2u);

    enterStand();
    EXPECT_EQ(count("open"), 4u);
    EXPECT_EQ(window_->standPorts().Com().backend, stand::Backend::kHardware);
    menuAction(QStringLiteral("Тестирование"))->trigger();
    EXPECT_EQ(count("close"), 4u);
}

TEST_F(StandSectionTest, AnotherSectionHidesThePanelsButKeepsBoxesAndTimers) {
    enterStand();
    window_->standPanel<PanelLPT>()->sCheckBox3->click();
    window_->standPanel<PanelLPT>()->CheckLPTStatus->click();
    window_->standPanel<PanelCOM>()->CheckMagnit->click();

    menuAction(QStringLiteral("Теоретический материал"))->trigger();
    EXPECT_FALSE(window_->standPanel<PanelLPT>()->isVisible());
    EXPECT_FALSE(window_->standPanel<PanelCOM>()->isVisible());
    EXPECT_TRUE(window_->browser()->isVisible());
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->Timer1->isActive());
    EXPECT_TRUE(window_->standPanel<PanelCOM>()->Timer3->isActive());

    enterStand();
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->sCheckBox3->isChecked());
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->sCheckBox1->isChecked());
    EXPECT_EQ(window_->standPorts().Inp32(stand::kLptData), 0);
    EXPECT_TRUE(window_->standPanel<PanelLPT>()->Timer1->isActive());
}

}  // namespace
