#include "stand/uart.h"

#include <algorithm>
#include <stdexcept>

namespace stand {
namespace {

constexpr std::uint8_t kIerReceived = 0x01;
constexpr std::uint8_t kIerThrEmpty = 0x02;
constexpr std::uint8_t kIerLineStatus = 0x04;
constexpr std::uint8_t kLsrErrors = kLsrOverrun | kLsrParityError | kLsrFramingError | kLsrBreak;
// Edges older than this are forgotten; the panel's longest view is ten seconds. A busy wire keeps
// only its last tenth of a second: its bits are far narrower than the long view can show, and the
// panel has taken them in by then.
constexpr std::int64_t kKeepNs = 11'000'000'000;
constexpr std::size_t kBusyEdges = 4096;
constexpr std::int64_t kBusyKeepNs = 100'000'000;
constexpr std::int64_t kForgetEveryNs = 10'000'000;

}  // namespace

Uart::Uart(Clock& clock) : clock_(clock) {}

LineSettings Uart::Settings() const {
    // A divisor of 0 lets the 16-bit counter run through all 65536 steps.
    return SettingsFrom(lineControl_, divisor_ == 0 ? kMaxDivisor + 1 : divisor_);
}

void Uart::SetFarEnd(FarEnd farEnd) {
    Advance();
    advancedTo_ = -1;
    farEnd_ = std::move(farEnd);
    // What the far end answers from now on starts from an idle wire.
    farBusyUntil_ = std::max(farBusyUntil_, clock_.NowNs());
}

std::uint8_t Uart::Read(int offset) {
    Advance();
    const bool dlab = (lineControl_ & kLcrDlab) != 0;
    switch (offset) {
        case kUartData:
            if (dlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
            lineStatus_ &= static_cast<std::uint8_t>(~kLsrDataReady);
            return buffer_;
        case kUartInterruptEnable:
            return dlab ? static_cast<std::uint8_t>(divisor_ >> 8) : interruptEnable_;
        case kUartInterruptId: {
            const std::uint8_t id = InterruptId();
            if (id == 0x02) thrInterrupt_ = false;  // reading IIR answers the THRE interrupt
            return id;
        }
        case kUartLineControl:
            return lineControl_;
        case kUartLineStatus: {
            const std::uint8_t status = PeekLineStatus();
            lineStatus_ &= static_cast<std::uint8_t>(~kLsrErrors);
            return status;
        }
        case kUartScratch:
            return scratch_;
    }
    throw std::invalid_argument("the UART model has no register at offset " +
                                std::to_string(offset));
}

void Uart::Write(int offset, std::uint8_t value) {
    Advance();
    advancedTo_ = -1;
    const std::int64_t now = clock_.NowNs();
    const bool dlab = (lineControl_ & kLcrDlab) != 0;
    switch (offset) {
        case kUartData:
            if (dlab) {
                divisor_ = (divisor_ & 0xFF00) | value;
                return;
            }
            if (!holdingFull_) {
                // An idle shift register takes the byte one bit time later.
                moveAt_ = shiftEmptyAt_ > now ? shiftEmptyAt_ : now + HalfBitsNs(Settings(), 2);
            }
            holding_ = value;
            holdingFull_ = true;
            thrInterrupt_ = false;
            return;
        case kUartInterruptEnable:
            if (dlab) {
                divisor_ = (divisor_ & 0x00FF) | (value << 8);
                return;
            }
            // Enabling the THRE interrupt while THR is empty raises it at once.
            if ((value & kIerThrEmpty) && !(interruptEnable_ & kIerThrEmpty) && !holdingFull_) {
                thrInterrupt_ = true;
            }
            interruptEnable_ = value & 0x0F;
            return;
        case kUartInterruptId:
            return;  // FCR: the FIFOs stay off in this model
        case kUartLineControl: {
            const bool wasBreak = (lineControl_ & kLcrBreak) != 0;
            lineControl_ = value;
            const bool isBreak = (value & kLcrBreak) != 0;
            if (isBreak && !wasBreak) {
                td_.CutAfter(now);
                td_.Set(now, false);
            } else if (wasBreak && !isBreak) {
                td_.Set(now, true);
                // The shift register kept on under the break: what is left of its frame shows.
                if (now < shiftEmptyAt_) Draw(td_, shifting_, now);
            }
            return;
        }
        case kUartLineStatus:
            return;  // the factory test register: writes have no effect here
        case kUartScratch:
            scratch_ = value;
            return;
    }
    throw std::invalid_argument("the UART model has no register at offset " +
                                std::to_string(offset));
}

std::uint8_t Uart::PeekLineStatus() {
    Advance();
    std::uint8_t status = lineStatus_;
    if (!holdingFull_) {
        status |= kLsrThrEmpty;
        if (shiftEmptyAt_ <= clock_.NowNs()) status |= kLsrTransmitterEmpty;
    }
    return status;
}

std::uint8_t Uart::InterruptId() const {
    if ((interruptEnable_ & kIerLineStatus) && (lineStatus_ & kLsrErrors)) return 0x06;
    if ((interruptEnable_ & kIerReceived) && (lineStatus_ & kLsrDataReady)) return 0x04;
    if ((interruptEnable_ & kIerThrEmpty) && thrInterrupt_) return 0x02;
    return 0x01;  // none pending
}

void Uart::Advance() {
    const std::int64_t now = clock_.NowNs();
    if (now == advancedTo_) return;
    advancedTo_ = now;
    Transmit(now);
    Receive(now);
    if (now - forgotAt_ < kForgetEveryNs) return;
    forgotAt_ = now;
    const bool busy = td_.Count() > kBusyEdges || farWire_.Count() > kBusyEdges;
    const std::int64_t forget = std::min(receiveFrom_, now - (busy ? kBusyKeepNs : kKeepNs));
    td_.ForgetBefore(forget);
    farWire_.ForgetBefore(forget);
}

std::int64_t Uart::QuietAt() const {
    std::int64_t last = std::max(shiftEmptyAt_, farBusyUntil_);
    if (holdingFull_) last = std::max(last, moveAt_ + FrameNs(Settings()));
    // The receiver samples the last stop bit at its own speed, up to a frame after it began.
    return last + FrameNs(Settings());
}

std::optional<std::int64_t> Uart::HoldingFreeAt() const {
    if (!holdingFull_) return std::nullopt;
    return moveAt_;
}

std::optional<std::int64_t> Uart::NextCharacterAt() const {
    const LineSettings settings = Settings();
    const int bits = settings.dataBits + (settings.parity == Parity::kNone ? 0 : 1);
    std::optional<std::int64_t> start = resyncStart_;
    if (!start) {
        std::int64_t from = receiveFrom_;
        if (waitForMark_) {
            const std::optional<std::int64_t> mark = Rd().Next(from, true);
            if (!mark) return std::nullopt;
            from = *mark;
        }
        start = Rd().Next(from, false);
        if (!start) return std::nullopt;
    }
    return *start + HalfBitsNs(settings, 3 + 2 * bits);
}

void Uart::Transmit(std::int64_t now) {
    if (!holdingFull_ || moveAt_ > now) return;
    shifting_ = {holding_, Settings(), moveAt_};
    holdingFull_ = false;
    thrInterrupt_ = true;
    shiftEmptyAt_ = moveAt_ + FrameNs(shifting_.settings);
    if ((lineControl_ & kLcrBreak) == 0) Draw(td_, shifting_, shifting_.start);
    if (farEnd_.settings) SendFar(shifting_.byte, shiftEmptyAt_);
}

void Uart::SendFar(std::uint8_t byte, std::int64_t from) {
    const Sent answer{byte, *farEnd_.settings, std::max(from, farBusyUntil_)};
    Draw(farWire_, answer, answer.start);
    farBusyUntil_ = answer.start + FrameNs(answer.settings);
}

void Uart::Draw(SerialWire& wire, const Sent& frame, std::int64_t from) {
    // The frame's bits in order, without building its list: a burst draws thousands of them.
    const LineSettings& settings = frame.settings;
    const int parity = ParityBit(settings.parity, frame.byte, settings.dataBits);
    const int bits = 1 + settings.dataBits + (parity >= 0 ? 1 : 0);
    for (int i = 0; i <= bits; ++i) {
        bool level = true;  // the stop bit, i == bits
        if (i == 0) {
            level = false;
        } else if (i <= settings.dataBits) {
            level = ((frame.byte >> (i - 1)) & 1) != 0;
        } else if (i < bits) {
            level = parity == 1;
        }
        const std::int64_t begin = frame.start + HalfBitsNs(settings, 2 * i);
        const std::int64_t end = i == bits ? frame.start + FrameNs(settings)
                                           : frame.start + HalfBitsNs(settings, 2 * i + 2);
        if (end <= from) continue;
        wire.Set(std::max(begin, from), level);
    }
}

void Uart::Receive(std::int64_t now) {
    const SerialWire& wire = Rd();
    const LineSettings settings = Settings();
    const int bits = settings.dataBits + (settings.parity == Parity::kNone ? 0 : 1);
    for (;;) {
        if (waitForMark_) {
            const std::optional<std::int64_t> mark = wire.Next(receiveFrom_, true);
            if (!mark || *mark > now) return;
            receiveFrom_ = *mark;
            waitForMark_ = false;
        }
        std::optional<std::int64_t> start = resyncStart_;
        if (!start) {
            start = wire.Next(receiveFrom_, false);
            if (!start || *start > now) {
                // Nothing begins before now: the hunt goes on from here.
                if (!start) receiveFrom_ = std::max(receiveFrom_, now);
                return;
            }
            if (*start + HalfBitsNs(settings, 1) > now) return;
            if (wire.Level(*start + HalfBitsNs(settings, 1))) {
                receiveFrom_ = *start + HalfBitsNs(settings, 1);  // a glitch, not a start bit
                continue;
            }
        }
        const auto sample = [&](int half) { return wire.Level(*start + HalfBitsNs(settings, half)); };
        const std::int64_t stopAt = *start + HalfBitsNs(settings, 3 + 2 * bits);
        if (stopAt > now) return;
        int data = 0;
        for (int i = 0; i < settings.dataBits; ++i) {
            if (sample(3 + 2 * i)) data |= 1 << i;
        }
        std::uint8_t errors = 0;
        bool parityLow = false;
        if (settings.parity != Parity::kNone) {
            const bool parity = sample(3 + 2 * settings.dataBits);
            parityLow = !parity;
            if (static_cast<int>(parity) != ParityBit(settings.parity, data, settings.dataBits)) {
                errors |= kLsrParityError;
            }
        }
        const bool stop = sample(3 + 2 * bits);
        if (!stop) errors |= kLsrFramingError;
        const bool brk = data == 0 && !stop && (settings.parity == Parity::kNone || parityLow);
        if (brk) errors |= kLsrBreak;

        const bool overrun = (lineStatus_ & kLsrDataReady) != 0;
        buffer_ = static_cast<std::uint8_t>(data);
        lineStatus_ |= kLsrDataReady | errors | (overrun ? kLsrOverrun : 0);
        lastReceived_ = Received{stopAt, buffer_, errors, overrun};
        ++receivedCount_;
        receiveFrom_ = stopAt;
        waitForMark_ = brk;
        // The data sheet's resynchronisation: the low stop bit is taken for the next start bit,
        // sampled a second time, so that character's data begins half a bit later.
        resyncStart_.reset();
        if ((errors & kLsrFramingError) && !brk) resyncStart_ = stopAt - HalfBitsNs(settings, 1);
    }
}

}  // namespace stand
