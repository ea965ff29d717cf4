#include "stand/uart.h"

#include <gtest/gtest.h>

#include <vector>

#include "stand/test_support/hand_clock.h"

namespace stand {
namespace {

using test_support::HandClock;

LineSettings Make(int divisor, int dataBits, Parity parity, bool longStop = false) {
    return {divisor, dataBits, parity, longStop};
}

class UartTest : public ::testing::Test {
protected:
    void Configure(const LineSettings& settings) {
        uart.Write(kUartLineControl, kLcrDlab);
        uart.Write(kUartData, static_cast<std::uint8_t>(settings.divisor & 0xFF));
        uart.Write(kUartInterruptEnable, static_cast<std::uint8_t>(settings.divisor >> 8));
        uart.Write(kUartLineControl, LineControlBits(settings));
    }
    // Moves the clock to a few nanoseconds after `bits` bit times from `from`: the model keeps
    // every moment exact to the nanosecond.
    void At(std::int64_t from, double bits) {
        const double bitNs = uart.Settings().divisor * 1e9 / kUartBaseRate;
        clock.now = from + static_cast<std::int64_t>(bits * bitNs) + 10;
    }

    struct Char {
        int byte;
        int errors;
        bool operator==(const Char&) const = default;
    };
    // Polls LSR every quarter bit for `bits` bits, as a program would, and reads each
    // character: LSR first, then RBR.
    std::vector<Char> PollFor(double bits) {
        std::vector<Char> got;
        const std::int64_t step = HalfBitsNs(uart.Settings(), 1) / 2;
        const std::int64_t end = clock.now + static_cast<std::int64_t>(bits * 4) * step;
        for (; clock.now < end; clock.now += step) {
            const std::uint8_t lsr = uart.Read(kUartLineStatus);
            if (lsr & kLsrDataReady) {
                got.push_back({uart.Read(kUartData),
                               lsr & (kLsrParityError | kLsrFramingError | kLsrBreak)});
            }
        }
        return got;
    }

    HandClock clock{1'000'000'000, HandClock::Unit::kNanoseconds};
    Uart uart{clock};
};

TEST_F(UartTest, OneByteGoesThroughTheLineStatusSequenceOfA16450) {
    Configure(Make(12, 8, Parity::kNone));
    EXPECT_EQ(uart.Read(kUartLineStatus), kLsrThrEmpty | kLsrTransmitterEmpty);
    const std::int64_t written = clock.now;
    uart.Write(kUartData, 0x41);
    // Start bit one bit after the write; the echo's stop bit is sampled in its middle.
    const struct {
        double bits;
        std::uint8_t lsr;
    } steps[] = {
        {0.0, 0x00},    // THR full, shift register idle
        {0.99, 0x00},   // still in THR
        {1.0, 0x20},    // moved to the shift register: THRE
        {10.49, 0x20},  // the echo's stop bit not yet sampled
        {10.5, 0x21},   // DR
        {10.99, 0x21},  // the last stop bit still leaving
        {11.0, 0x61},   // TEMT
    };
    for (const auto& step : steps) {
        At(written, step.bits);
        EXPECT_EQ(uart.PeekLineStatus(), step.lsr) << "at " << step.bits << " bits";
    }
    EXPECT_EQ(uart.Read(kUartData), 0x41);
    EXPECT_EQ(uart.Read(kUartLineStatus), kLsrThrEmpty | kLsrTransmitterEmpty);
}

TEST_F(UartTest, ASecondByteBeforeTheFirstIsReadSetsOverrunAndReplacesIt) {
    Configure(Make(12, 8, Parity::kNone));
    const std::int64_t written = clock.now;
    uart.Write(kUartData, 0x41);
    At(written, 1.0);
    uart.Write(kUartData, 0x42);
    // The second byte waits in THR for the whole first frame.
    At(written, 10.9);
    EXPECT_EQ(uart.PeekLineStatus(), kLsrDataReady);
    At(written, 11.0);
    EXPECT_EQ(uart.PeekLineStatus(), kLsrDataReady | kLsrThrEmpty);
    At(written, 20.5);
    EXPECT_EQ(uart.Read(kUartLineStatus), kLsrDataReady | kLsrOverrun | kLsrThrEmpty);
    EXPECT_EQ(uart.Read(kUartLineStatus), kLsrDataReady | kLsrThrEmpty) << "LSR read clears OE";
    EXPECT_EQ(uart.Read(kUartData), 0x42);
    At(written, 21.0);
    EXPECT_EQ(uart.Read(kUartLineStatus), kLsrThrEmpty | kLsrTransmitterEmpty);
}

struct MismatchCase {
    const char* name;
    LineSettings ours;
    LineSettings far;
    int byte;
    std::vector<std::pair<int, int>> received;  // byte, PE | FE | BI
};

class UartMismatchTest : public UartTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(UartMismatchTest, TheReceiverFindsTheErrorsOfARealUart) {
    const MismatchCase& c = GetParam();
    Configure(c.ours);
    uart.SetFarEnd({c.far});
    uart.Write(kUartData, static_cast<std::uint8_t>(c.byte));
    std::vector<Char> expected;
    for (const auto& [byte, errors] : c.received) expected.push_back({byte, errors});
    const std::vector<Char> got = PollFor(200);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].byte, expected[i].byte) << i;
        EXPECT_EQ(got[i].errors, expected[i].errors) << i;
    }
}

constexpr int kPE = kLsrParityError;
constexpr int kFE = kLsrFramingError;
constexpr int kBI = kLsrBreak;

INSTANTIATE_TEST_SUITE_P(
    Mismatches, UartMismatchTest,
    ::testing::Values(
        MismatchCase{"SameFormat", Make(12, 8, Parity::kEven), Make(12, 8, Parity::kEven), 0x41,
                     {{0x41, 0}}},
        // The parity bit the far end sends is the inverse of the one expected.
        MismatchCase{"OddAgainstEven", Make(12, 8, Parity::kEven), Make(12, 8, Parity::kOdd), 0x41,
                     {{0x41, kPE}}},
        MismatchCase{"MarkAgainstSpace", Make(12, 7, Parity::kSpace), Make(12, 7, Parity::kMark),
                     0x41, {{0x41, kPE}}},
        // The far end's parity bit, 0 for 0x41 under even parity, falls where the stop bit is
        // expected; for 0x43 it is 1 and passes for a stop bit.
        // After the framing error the low stop bit is the next start bit: the far end's stop bit
        // and the idle line read as 0xFF.
        MismatchCase{"ParityBitTakenForStop", Make(12, 8, Parity::kNone),
                     Make(12, 8, Parity::kEven), 0x41, {{0x41, kFE}, {0xFF, 0}}},
        MismatchCase{"ParityBitPassesForStop", Make(12, 8, Parity::kNone),
                     Make(12, 8, Parity::kEven), 0x43, {{0x43, 0}}},
        // The stop bit is taken for the parity bit, the idle line for the stop bit.
        MismatchCase{"StopTakenForParity", Make(12, 8, Parity::kEven), Make(12, 8, Parity::kNone),
                     0x41, {{0x41, kPE}}},
        // Seven data bits: bit 7 of the far end's byte is the stop bit.
        MismatchCase{"ShortWordBit7Low", Make(12, 7, Parity::kNone), Make(12, 8, Parity::kNone),
                     0x41, {{0x41, kFE}, {0x7F, 0}}},
        MismatchCase{"ShortWordBit7High", Make(12, 7, Parity::kNone), Make(12, 8, Parity::kNone),
                     0xC1, {{0x41, 0}}},
        // Only the first stop bit is checked.
        MismatchCase{"OneStopAgainstTwo", Make(12, 8, Parity::kNone),
                     Make(12, 8, Parity::kNone, true), 0x41, {{0x41, 0}}},
        MismatchCase{"TwoStopsAgainstOne", Make(12, 8, Parity::kNone, true),
                     Make(12, 8, Parity::kNone), 0x41, {{0x41, 0}}},
        // Far end at half the speed: 0x55's bits last two bits each. Bits 1.5 .. 8.5 read
        // 0 1 1 0 0 1 1 0, the stop sample at 9.5 falls on D3 (0); taken for the next start
        // bit, it gives the data at 10.5 .. 17.5, 1 1 0 0 1 1 0 0, and the far end's stop bit.
        MismatchCase{"HalfSpeed", Make(12, 8, Parity::kNone), Make(24, 8, Parity::kNone), 0x55,
                     {{0x66, kFE}, {0x33, 0}}},
        // A zero byte at an eighth of the speed holds the line low for a whole word: a break.
        MismatchCase{"ZeroAtAnEighthIsABreak", Make(12, 8, Parity::kNone),
                     Make(96, 8, Parity::kNone), 0x00, {{0x00, kFE | kBI}}}),
    [](const ::testing::TestParamInfo<MismatchCase>& param) { return param.param.name; });

TEST_F(UartTest, TheDivisorLatchIsReachedOnlyWithDlab) {
    uart.Write(kUartLineControl, kLcrDlab | 0x03);
    uart.Write(kUartData, 0x17);
    uart.Write(kUartInterruptEnable, 0x04);
    EXPECT_EQ(uart.Read(kUartData), 0x17);
    EXPECT_EQ(uart.Read(kUartInterruptEnable), 0x04);
    uart.Write(kUartLineControl, 0x03);
    EXPECT_EQ(uart.Divisor(), 0x0417);
    EXPECT_EQ(uart.Read(kUartInterruptEnable), 0x00) << "IER, not DLM";
    EXPECT_EQ(uart.Read(kUartData), 0x00) << "RBR, not DLL";
    EXPECT_EQ(uart.PeekLineStatus(), kLsrThrEmpty | kLsrTransmitterEmpty)
        << "writing DLL sends nothing";
}

TEST_F(UartTest, TheDivisorSetsTheBitTime) {
    const struct {
        int divisor;
        double baud;
    } cases[] = {{1, 115200}, {12, 9600}, {0x0417, 110.0287}, {65535, 1.75784}};
    for (const auto& c : cases) {
        Configure(Make(c.divisor, 8, Parity::kNone));
        EXPECT_NEAR(Baud(uart.Divisor()), c.baud, 1e-3);
        const std::int64_t written = clock.now;
        uart.Write(kUartData, 0x00);
        // A start bit after one bit, ten bits of 8N1: TEMT after eleven.
        const double frameNs = 11e9 * c.divisor / kUartBaseRate;
        clock.now = written + static_cast<std::int64_t>(frameNs) - 5;
        EXPECT_FALSE(uart.PeekLineStatus() & kLsrTransmitterEmpty) << c.divisor;
        clock.now = written + static_cast<std::int64_t>(frameNs) + 5;
        EXPECT_TRUE(uart.PeekLineStatus() & kLsrTransmitterEmpty) << c.divisor;
        uart.Read(kUartData);
        clock.now += 1'000'000'000;
    }
}

TEST(UartFrameTest, FiveBitsWithTheLongStopHaveOneAndAHalfStopBits) {
    const struct {
        std::uint8_t lcr;
        int halfBits;
        const char* name;
    } cases[] = {
        {0x00, 14, "5N1"}, {0x04, 15, "5N1,5"}, {0x05, 18, "6N2"}, {0x07, 22, "8N2"},
        {0x0C, 17, "5O1,5"}, {0x1B, 22, "8E1"}, {0x2A, 20, "7M1"}, {0x3A, 20, "7S1"},
    };
    for (const auto& c : cases) {
        const LineSettings settings = SettingsFrom(c.lcr, 12);
        EXPECT_EQ(FrameHalfBits(settings), c.halfBits) << c.name;
        EXPECT_EQ(FrameName(settings), c.name);
        EXPECT_EQ(LineControlBits(settings), c.lcr) << c.name;
    }
}

TEST_F(UartTest, AFiveBitFrameLastsSevenAndAHalfBitsOnTheWire) {
    Configure(Make(12, 5, Parity::kNone, true));
    const std::int64_t written = clock.now;
    uart.Write(kUartData, 0x15);  // 10101
    At(written, 1.0);
    uart.Write(kUartData, 0x15);  // waits in THR, follows back to back
    At(written, 30);
    uart.Advance();
    const std::int64_t start = written + 2 * HalfBitsNs(uart.Settings(), 1);
    std::vector<std::pair<double, bool>> edges;
    for (const SerialWire::Edge& edge : uart.Td().EdgesFrom(start)) {
        edges.emplace_back(static_cast<double>(edge.time - start) / HalfBitsNs(uart.Settings(), 2),
                           edge.level);
    }
    const std::vector<std::pair<double, bool>> expected{
        {0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true},
        {7.5, false}, {8.5, true}, {9.5, false}, {10.5, true}, {11.5, false}, {12.5, true}};
    ASSERT_EQ(edges.size(), expected.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_NEAR(edges[i].first, expected[i].first, 1e-4) << i;
        EXPECT_EQ(edges[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(FrameText(0x15, uart.Settings()), "0 | 10101 | 1");
}

TEST(UartFrameTest, ParityBitsOfEachKind) {
    const struct {
        Parity parity;
        int data;
        int bits;
        int expected;
    } cases[] = {
        {Parity::kNone, 0x41, 8, -1}, {Parity::kOdd, 0x41, 8, 1},   {Parity::kOdd, 0x43, 8, 0},
        {Parity::kEven, 0x41, 8, 0},  {Parity::kEven, 0x43, 8, 1},  {Parity::kMark, 0x00, 8, 1},
        {Parity::kSpace, 0xFF, 8, 0}, {Parity::kEven, 0xE0, 5, 0},  // bits above the word ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParityBit(c.parity, c.data, c.bits), c.expected) << c.data;
    }
    EXPECT_EQ(FrameText(0x41, Make(12, 8, Parity::kEven)), "0 | 1000 0010 | 0 | 1");
}

TEST_F(UartTest, ABreakHoldsTheLineLowAndIsReceivedOnce) {
    Configure(Make(12, 8, Parity::kNone));
    uart.Write(kUartLineControl, 0x03 | kLcrBreak);
    std::vector<Char> got = PollFor(40);
    uart.Write(kUartLineControl, 0x03);
    const std::vector<Char> more = PollFor(40);
    got.insert(got.end(), more.begin(), more.end());
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0], (Char{0x00, kFE | kBI}));
}

TEST_F(UartTest, TheThrEmptyInterruptIsAnsweredByReadingIir) {
    Configure(Make(12, 8, Parity::kNone));
    EXPECT_EQ(uart.Read(kUartInterruptId), 0x01);
    uart.Write(kUartInterruptEnable, 0x02);
    EXPECT_EQ(uart.Read(kUartInterruptId), 0x02);
    EXPECT_EQ(uart.Read(kUartInterruptId), 0x01);
    uart.Write(kUartInterruptEnable, 0x07);
    const std::int64_t written = clock.now;
    uart.Write(kUartData, 0x41);
    At(written, 1.0);
    EXPECT_EQ(uart.Read(kUartInterruptId), 0x02);
    At(written, 10.5);
    EXPECT_EQ(uart.Read(kUartInterruptId), 0x04) << "received data";
}

}  // namespace
}  // namespace stand
