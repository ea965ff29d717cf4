#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stand/centronics.h"
#include "stand/handshake_words.h"
#include "stand/print_job.h"
#include "stand/printer_text.h"
#include "stand/simulated_ports.h"
#include "stand/simulated_printer.h"
#include "stand/test_support/hand_clock.h"
#include "stand/test_support/recording_port.h"

namespace stand {
namespace {

using test_support::HandClock;
using Phase = SimulatedPrinter::Phase;
using Step = PrintJob::Step;

// LPT1 of the simulated stand with the printer plugged in.
class PrinterTest : public ::testing::Test {
protected:
    PrinterTest() { lpt.Attach(&printer); }

    bool Busy() { return stand::Busy(lpt.Inp32(kLptStatus)); }
    bool AckLow() { return Acknowledging(lpt.Inp32(kLptStatus)); }
    void Strobe(bool active) {
        lpt.Out32(kLptControl, kPrinterControl | (active ? kStrobeBit : 0));
    }

    HandClock clock{1000};
    SimulatedPrinter printer{clock};
    SimulatedLpt lpt;
};

TEST_F(PrinterTest, AnswersTheHandshakePhaseByPhase) {
    const struct {
        std::int64_t at;  // ms from the start
        const char* action;
        Phase phase;
        bool busy;
        bool ackLow;
        std::string paper;
    } steps[] = {
        {0, "", Phase::kReady, false, false, ""},
        {0, "data", Phase::kReady, false, false, ""},
        {100, "strobe", Phase::kLatched, true, false, ""},
        {5000, "", Phase::kLatched, true, false, ""},  // held as long as STROBE# is low
        {5100, "release", Phase::kTaking, true, false, ""},
        {5499, "", Phase::kTaking, true, false, ""},
        {5500, "", Phase::kAcknowledging, true, true, "A"},
        {5699, "", Phase::kAcknowledging, true, true, "A"},
        {5700, "", Phase::kAcknowledging, false, true, "A"},
        {5900, "", Phase::kReady, false, false, "A"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        clock.now = 1000 + step.at;
        const std::string action = step.action;
        if (action == "data") lpt.Out32(kLptData, 'A');
        if (action == "strobe") Strobe(true);
        if (action == "release") Strobe(false);
        EXPECT_EQ(printer.CurrentPhase(), step.phase);
        EXPECT_EQ(Busy(), step.busy);
        EXPECT_EQ(AckLow(), step.ackLow);
        EXPECT_EQ(printer.Paper(), step.paper);
    }
    // On line, paper in, no fault.
    EXPECT_EQ(lpt.Inp32(kLptStatus), kNotBusyBit | kAckBit | kSelectBit | kNoErrorBit);
}

TEST_F(PrinterTest, AStrobeWhileBusyIsNotTakenAndOneAfterBusyDroppedIs) {
    lpt.Out32(kLptData, 'x');
    Strobe(true);
    lpt.Out32(kLptData, 'y');
    Strobe(false);
    Strobe(true);  // still taking 'x'
    Strobe(false);
    EXPECT_EQ(printer.Missed(), 1);
    clock.now += 400 + 200;  // BUSY drops halfway through ACK#
    lpt.Out32(kLptData, 'z');
    Strobe(true);
    Strobe(false);
    clock.now += 400 + 400;
    EXPECT_EQ(printer.Paper(), "xz");
    EXPECT_EQ(printer.CurrentPhase(), Phase::kReady);
}

TEST_F(PrinterTest, ThePrintJobRunsEveryStepOfTheHandshakePerByte) {
    PrintJob job(lpt, clock, "Hi");
    std::vector<std::pair<std::int64_t, Step>> steps;
    std::vector<std::pair<std::int64_t, int>> controls;
    for (int tick = 0; tick < 1000 && !job.Finished(); ++tick) {
        const Step before = job.Current();
        const int control = job.Control();
        job.Tick();
        if (job.Current() != before) steps.emplace_back(clock.now - 1000, job.Current());
        if (job.Control() != control) controls.emplace_back(clock.now - 1000, job.Control());
        clock.now += 10;
    }
    EXPECT_EQ(job.Current(), Step::kDone);
    EXPECT_EQ(printer.Paper(), "Hi");
    EXPECT_EQ(job.Taken(), 2u);
    EXPECT_FALSE(job.LoopbackSeen());
    // Strobe at 300 ms for 300 ms; the printer takes the byte 400 ms after it and acknowledges
    // for 400 ms: ready again at 1400 ms.
    const std::vector<std::pair<std::int64_t, Step>> expected{
        {0, Step::kData},          {300, Step::kStrobe}, {600, Step::kWaitAnswer},
        {1400, Step::kWaitReady},  {1410, Step::kData},  {1710, Step::kStrobe},
        {2010, Step::kWaitAnswer}, {2810, Step::kDone},
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(controls, (std::vector<std::pair<std::int64_t, int>>{
                            {300, 0x0D}, {600, 0x0C}, {1710, 0x0D}, {2010, 0x0C}}));
}

TEST(PrintJobTest, EachTickReadsTheStatusOnceAndTheJobNeverReadsDataOrControl) {
    test_support::RecordingPort port;
    HandClock clock;
    port.registers[kLptStatus] = 0xDF;
    PrintJob job(port, clock, "A");
    EXPECT_EQ(port.calls,
              (std::vector<test_support::PortCall>{test_support::Write(kLptControl, 0x0C)}));
    port.calls.clear();
    for (int tick = 0; tick < 5; ++tick) {
        job.Tick();
        clock.now += 100;
    }
    int statusReads = 0;
    for (const test_support::PortCall& call : port.calls) {
        if (call.kind == test_support::PortCall::kRead) {
            EXPECT_EQ(call.port, kLptStatus);
            ++statusReads;
        }
    }
    EXPECT_EQ(statusReads, 5);
}

TEST(PrintJobTest, TheLoopbackPlugAnswersNothingAndIsRecognised) {
    HandClock clock;
    SimulatedLpt plug;
    PrintJob job(plug, clock, "A");
    while (!job.Finished()) {
        job.Tick();
        clock.now += 50;
    }
    // ACK# follows D3 = 0: low all along, never a pulse.
    EXPECT_EQ(job.Current(), Step::kNoAnswer);
    EXPECT_EQ(job.Taken(), 0u);
    EXPECT_TRUE(job.LoopbackSeen());
}

TEST(PrintJobTest, APrinterThatStaysBusyEndsTheJob) {
    test_support::RecordingPort port;
    HandClock clock;
    port.registers[kLptStatus] = 0x58;  // BUSY high
    PrintJob job(port, clock, "AB");
    while (!job.Finished()) {
        job.Tick();
        clock.now += 100;
    }
    EXPECT_EQ(job.Current(), Step::kStillBusy);
    EXPECT_GE(clock.now, HandshakeTiming{}.timeoutMs);
    EXPECT_FALSE(job.LoopbackSeen());
    EXPECT_TRUE(port.Writes().size() == 1u);  // only the control lines set at the start
}

TEST_F(PrinterTest, StoppingDuringTheStrobeRaisesStrobeAgain) {
    PrintJob job(lpt, clock, "AB");
    while (job.Current() != Step::kStrobe) {
        job.Tick();
        clock.now += 10;
    }
    job.Stop();
    EXPECT_EQ(job.Current(), Step::kStopped);
    EXPECT_EQ(lpt.Inp32(kLptControl), kPrinterControl);
    job.Tick();
    EXPECT_EQ(job.Current(), Step::kStopped);
}

TEST(PrinterTextTest, TheStatusLinesAreNamedAsThePinsStand) {
    EXPECT_EQ(DescribeStatusLines(0xD8),
              "Регистр состояния 0xD8: BUSY = 0, ACK# = 1, PE = 0, SELECT = 1, ERROR# = 1");
    EXPECT_EQ(DescribeStatusLines(0x27),
              "Регистр состояния 0x27: BUSY = 1, ACK# = 0, PE = 1, SELECT = 0, ERROR# = 0");
}

TEST(PrinterTextTest, TextBecomesBytesOfTheCodePageOrIsRefusedInRussian) {
    const struct {
        codepage::Id page;
        std::string text;
        std::string bytes;
        std::string error;
    } cases[] = {
        {codepage::Id::Cp866, "Aж", "A\xA6", ""},
        {codepage::Id::Windows1251, "Aж", "A\xE6", ""},
        {codepage::Id::Cp866, "", "", "Введите символы для печати"},
        {codepage::Id::Cp866, "цена 5 €", "",
         "Символа «€» нет в кодовой странице CP866: принтеру его не передать"},
        {codepage::Id::Windows1251, "╬", "",
         "Символа «╬» нет в кодовой странице Windows-1251: принтеру его не передать"},
        {codepage::Id::Cp866, std::string(40, 'x'), std::string(40, 'x'), ""},
        {codepage::Id::Cp866, std::string(41, 'x'), "",
         "За один раз печатается не больше 40 символов, а введено 41"},
        {codepage::Id::Cp866, "\xFF", "", "Текст для печати повреждён: это не UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PrinterBytes result = EncodeForPrinter(c.page, c.text);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
}  // namespace stand
