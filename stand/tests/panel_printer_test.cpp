#include "stand/ui/panel_printer.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
// after sys/ioctl.h, which defines the ioctl number macros
#include <linux/ppdev.h>

#include <QTest>

#include "shell/test_support/scripted_dialogs.h"
#include "stand/centronics.h"
#include "stand/stand_entry.h"
#include "stand/stand_ports.h"
#include "stand/test_support/fake_device_calls.h"
#include "stand/test_support/hand_clock.h"

namespace {

using stand::test_support::HandClock;

// The panel on the simulated stand, shown, with a clock the test moves.
class PanelPrinterTest : public ::testing::Test {
protected:
    PanelPrinterTest() {
        panel.resize(1100, 700);
        panel.show();
    }

    // Ticks the panel's timer every 50 ms until the job ends; returns the milliseconds it took.
    std::int64_t RunJob() {
        const std::int64_t start = clock.now;
        while (panel.printing() && clock.now - start < 60000) {
            clock.now += 50;
            panel.TimerPrinterTimer();
        }
        return clock.now - start;
    }
    void Tick(std::int64_t ms) {
        clock.now += ms;
        panel.TimerPrinterTimer();
    }
    std::uint32_t Lines() const { return panel.Chart->timeline().Current(); }
    static constexpr std::uint32_t kStrobeHigh = 1U << 8;
    static constexpr std::uint32_t kBusy = 1U << 9;
    static constexpr std::uint32_t kAckHigh = 1U << 10;

    shell::test_support::ScriptedDialogsGuard dialogs;
    stand::test_support::FakeDeviceCalls calls;
    stand::StandPorts ports{calls, true};
    HandClock clock{10000};
    PanelPrinter panel{ports, nullptr, clock};
};

TEST_F(PanelPrinterTest, PrintRunsTheHandshakeAndThePrinterPutsTheTextOnItsPaper) {
    panel.PrintText->setText(QStringLiteral("Жук"));
    QTest::mouseClick(panel.PrintButton, Qt::LeftButton);
    EXPECT_TRUE(panel.printing());
    EXPECT_FALSE(panel.PrintButton->isEnabled());
    EXPECT_TRUE(panel.StopButton->isEnabled());

    // Every phase is seen on the timeline: STROBE# low, BUSY high, ACK# low.
    std::uint32_t seenLow = 0;
    std::uint32_t seenHigh = 0;
    while (panel.printing()) {
        Tick(50);
        seenLow |= ~Lines();
        seenHigh |= Lines();
    }
    EXPECT_TRUE(seenLow & kStrobeHigh);
    EXPECT_TRUE(seenHigh & kBusy);
    EXPECT_TRUE(seenLow & kAckHigh);
    EXPECT_EQ(panel.printer().Paper(), "\x86\xE3\xAA");  // CP866
    EXPECT_EQ(panel.Paper->toPlainText(), QStringLiteral("Жук"));
    EXPECT_EQ(panel.PrintMessage->text(), QStringLiteral("Напечатано: принято байт: 3 из 3"));
    EXPECT_EQ(Lines() & 0xFF, static_cast<std::uint32_t>(0xAA));  // the last byte on D0..D7
    EXPECT_TRUE(panel.PrintButton->isEnabled());
    EXPECT_FALSE(panel.TimerPrinter->isActive());

    // The same bytes read in another code page.
    panel.PrintCodePage->setCurrentIndex(1);
    EXPECT_EQ(panel.Paper->toPlainText(), QStringLiteral("†гЄ"));
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(PanelPrinterTest, ACharacterTheCodePageLacksIsRefusedAndNothingIsWritten) {
    panel.PrintText->setText(QStringLiteral("5 €"));
    calls.calls.clear();
    const int dataBefore = ports.Inp32(stand::kLptData);
    panel.PrintButton->click();
    EXPECT_FALSE(panel.printing());
    EXPECT_EQ(panel.PrintMessage->text(),
              QStringLiteral("Символа «€» нет в кодовой странице CP866: принтеру его не передать"));
    EXPECT_EQ(panel.PrintMessage->accessibleName(),
              QStringLiteral("Итог печати: ") + panel.PrintMessage->text());
    EXPECT_EQ(ports.Inp32(stand::kLptData), dataBefore);
    EXPECT_TRUE(panel.printer().Paper().empty());
}

TEST_F(PanelPrinterTest, StepByStepTheStudentPulsesStrobeAndWatchesBusyAndAck) {
    panel.StepMode->click();
    EXPECT_FALSE(panel.PrintButton->isEnabled());
    EXPECT_TRUE(panel.TimerPrinter->isActive());
    panel.PrintText->setText(QStringLiteral("Q"));
    panel.StepData->click();
    EXPECT_EQ(ports.Inp32(stand::kLptData), 'Q');
    EXPECT_EQ(panel.PrintMessage->text(), QStringLiteral("На D0–D7 выставлен байт 0x51 (\"Q\")"));

    panel.StepStrobe->click();
    EXPECT_EQ(ports.Inp32(stand::kLptControl), stand::kPrinterControl | stand::kStrobeBit);
    EXPECT_TRUE(panel.StatusLines->text().contains(QStringLiteral("BUSY = 1")));
    Tick(2000);  // held: the printer waits for STROBE# to rise
    EXPECT_EQ(panel.PhaseText->text(), QStringLiteral("BUSY = 1: принтер занят"));
    panel.StepStrobe->click();
    Tick(400);
    EXPECT_EQ(panel.PhaseText->text(), QStringLiteral("BUSY = 1: принтер занят"));
    EXPECT_TRUE(panel.StatusLines->text().contains(QStringLiteral("ACK# = 0")));
    Tick(200);
    EXPECT_EQ(panel.PhaseText->text(),
              QStringLiteral("ACK# = 0: принтер подтверждает приём байта"));
    Tick(200);
    EXPECT_EQ(panel.PhaseText->text(),
              QStringLiteral("BUSY = 0, ACK# = 1: принтер готов принять байт"));
    EXPECT_EQ(panel.Paper->toPlainText(), QStringLiteral("Q"));

    // A strobe while the printer is busy is lost, and the panel says so.
    panel.StepStrobe->click();
    panel.StepStrobe->click();
    panel.StepStrobe->click();
    EXPECT_EQ(panel.PrintMessage->text(),
              QStringLiteral("Строб пришёл, когда принтер был занят (BUSY = 1): байт не принят"));
}

TEST_F(PanelPrinterTest, HidingThePanelStopsTheJobAndPutsTheLoopbackPlugBack) {
    panel.PrintText->setText(QStringLiteral("AB"));
    panel.PrintButton->click();
    Tick(300);  // in the strobe
    panel.hide();
    EXPECT_FALSE(panel.printing());
    EXPECT_EQ(panel.PrintMessage->text(),
              QStringLiteral("Печать остановлена: принято байт: 0 из 2"));
    EXPECT_EQ(ports.Inp32(stand::kLptControl), stand::kPrinterControl);
    EXPECT_EQ(ports.Inp32(stand::kLptStatus), stand::LoopbackStatus('A'));
    panel.show();
    EXPECT_EQ(ports.Inp32(stand::kLptStatus) & stand::kSelectBit, stand::kSelectBit);
}

// A real port, through the replaceable device layer, with the loopback plug on it: the status
// register echoes the data lines.
TEST(PanelPrinterHardwareTest, TheLoopbackPlugOnARealPortIsNamed) {
    shell::test_support::ScriptedDialogsGuard dialogs;
    stand::test_support::FakeDeviceCalls calls;
    calls.byteRequests = {PPRDATA, PPWDATA, PPRSTATUS, PPRCONTROL, PPWCONTROL};
    calls.devices = {{"/dev/parport0", 3}};
    calls.answers[PPRSTATUS] = stand::LoopbackStatus('A');
    stand::StandPorts ports(calls, false);
    stand::EnterStand(ports);
    HandClock clock;
    PanelPrinter panel(ports, nullptr, clock);
    panel.show();
    EXPECT_TRUE(panel.PortInfo->text().startsWith(
        QStringLiteral("LPT1: порт компьютера (/dev/parport0); обмен идёт с тем, что подключено")));
    EXPECT_TRUE(panel.Paper->toPlainText().isEmpty());
    EXPECT_FALSE(panel.Paper->placeholderText().isEmpty());

    panel.PrintButton->click();
    while (panel.printing()) {
        clock.now += 50;
        panel.TimerPrinterTimer();
    }
    EXPECT_TRUE(panel.PrintMessage->text().startsWith(
        QStringLiteral("Принтер не ответил на строб: ни BUSY, ни ACK# не дали ответа за 3 с")));
    EXPECT_TRUE(panel.PrintMessage->text().contains(QStringLiteral("подключена заглушка")));
    std::vector<int> strobes;
    for (const auto& call : calls.calls) {
        if (call.request == PPWCONTROL) strobes.push_back(call.value);
    }
    EXPECT_EQ(strobes, (std::vector<int>{0, stand::kPrinterControl,
                                         stand::kPrinterControl | stand::kStrobeBit,
                                         stand::kPrinterControl}));
    EXPECT_TRUE(dialogs->shown.empty());
}

}  // namespace
