#include "stand/uart_frame.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace stand {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::uint8_t kLongStopBit = 0x04;
constexpr std::uint8_t kParityEnable = 0x08;
constexpr std::uint8_t kEvenParity = 0x10;
constexpr std::uint8_t kStickParity = 0x20;

int StopHalves(const LineSettings& settings) {
    if (!settings.longStop) return 2;
    return settings.dataBits == 5 ? 3 : 4;
}

}  // namespace

double Baud(int divisor) { return static_cast<double>(kUartBaseRate) / divisor; }

int DivisorFor(double baud) {
    if (!(baud > 0)) throw std::invalid_argument("скорость должна быть больше нуля");
    const double divisor = std::round(kUartBaseRate / baud);
    if (divisor < 1 || divisor > kMaxDivisor) {
        throw std::invalid_argument("делитель вне пределов 1…65535");
    }
    return static_cast<int>(divisor);
}

std::uint8_t LineControlBits(const LineSettings& settings) {
    std::uint8_t lcr = static_cast<std::uint8_t>(settings.dataBits - 5);
    if (settings.longStop) lcr |= kLongStopBit;
    switch (settings.parity) {
        case Parity::kNone: break;
        case Parity::kOdd: lcr |= kParityEnable; break;
        case Parity::kEven: lcr |= kParityEnable | kEvenParity; break;
        case Parity::kMark: lcr |= kParityEnable | kStickParity; break;
        case Parity::kSpace: lcr |= kParityEnable | kEvenParity | kStickParity; break;
    }
    return lcr;
}

LineSettings SettingsFrom(std::uint8_t lineControl, int divisor) {
    LineSettings settings;
    settings.divisor = divisor;
    settings.dataBits = 5 + (lineControl & 0x03);
    settings.longStop = (lineControl & kLongStopBit) != 0;
    if ((lineControl & kParityEnable) == 0) {
        settings.parity = Parity::kNone;
    } else if ((lineControl & kStickParity) == 0) {
        settings.parity = (lineControl & kEvenParity) ? Parity::kEven : Parity::kOdd;
    } else {
        // Stick parity sends the inverse of the even-select bit.
        settings.parity = (lineControl & kEvenParity) ? Parity::kSpace : Parity::kMark;
    }
    return settings;
}

std::string StopBitsText(const LineSettings& settings) {
    switch (StopHalves(settings)) {
        case 3: return "1,5";
        case 4: return "2";
        default: return "1";
    }
}

std::string FrameName(const LineSettings& settings) {
    static constexpr char kLetters[] = {'N', 'O', 'E', 'M', 'S'};
    return std::to_string(settings.dataBits) + kLetters[static_cast<int>(settings.parity)] +
           StopBitsText(settings);
}

int FrameHalfBits(const LineSettings& settings) {
    return 2 * (1 + settings.dataBits + (settings.parity == Parity::kNone ? 0 : 1)) +
           StopHalves(settings);
}

std::int64_t HalfBitsNs(const LineSettings& settings, std::int64_t halfBits) {
    // A half bit lasts divisor / (2 * 115200) s; at most 24 half bits of 65535 keep this exact.
    return halfBits * settings.divisor * kNsPerSecond / (2 * kUartBaseRate);
}

int ParityBit(Parity parity, int data, int dataBits) {
    const int ones = std::popcount(static_cast<unsigned>(data) & ((1U << dataBits) - 1));
    switch (parity) {
        case Parity::kNone: return -1;
        case Parity::kOdd: return ones % 2 == 0 ? 1 : 0;
        case Parity::kEven: return ones % 2;
        case Parity::kMark: return 1;
        case Parity::kSpace: return 0;
    }
    return -1;
}

std::vector<FrameBit> Frame(std::uint8_t byte, const LineSettings& settings) {
    std::vector<FrameBit> bits;
    int half = 0;
    const auto add = [&](FrameBit::Kind kind, int index, bool level, int halves) {
        bits.push_back({kind, index, level, half, halves});
        half += halves;
    };
    add(FrameBit::Kind::kStart, 0, false, 2);
    for (int i = 0; i < settings.dataBits; ++i) {
        add(FrameBit::Kind::kData, i, ((byte >> i) & 1) != 0, 2);
    }
    const int parity = ParityBit(settings.parity, byte, settings.dataBits);
    if (parity >= 0) add(FrameBit::Kind::kParity, 0, parity == 1, 2);
    add(FrameBit::Kind::kStop, 0, true, StopHalves(settings));
    return bits;
}

std::string FrameText(std::uint8_t byte, const LineSettings& settings) {
    std::string text;
    FrameBit::Kind last = FrameBit::Kind::kStart;
    for (const FrameBit& bit : Frame(byte, settings)) {
        if (!text.empty()) {
            const bool sameGroup = bit.kind == FrameBit::Kind::kData && last == bit.kind;
            // Eight bits read more easily as two groups of four.
            const bool nibble = settings.dataBits == 8 && bit.index == 4;
            text += sameGroup ? (nibble ? " " : "") : " | ";
        }
        text += bit.level ? '1' : '0';
        last = bit.kind;
    }
    return text;
}

}  // namespace stand
