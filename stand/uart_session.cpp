#include "stand/uart_session.h"

#include <algorithm>

namespace stand {

UartSession::UartSession(Clock& clock) : clock_(clock), uart_(stepped_) {
    stepped_.now = clock_.NowNs();
}

void UartSession::Sync() {
    const std::int64_t target = std::max(stepped_.now, clock_.NowNs());
    for (;;) {
        Step();
        std::optional<std::int64_t> next;
        if (!queue_.empty()) next = uart_.HoldingFreeAt();
        if (readAtOnce_) {
            const std::optional<std::int64_t> character = uart_.NextCharacterAt();
            if (character && *character > stepped_.now && (!next || *character < *next)) {
                next = character;
            }
        }
        if (!next || *next > target) break;
        stepped_.now = std::max(stepped_.now, *next);
    }
    stepped_.now = target;
    Step();
}

// The driver's work at the stepped moment: RBR read while DR is up, THR written while THRE is.
void UartSession::Step() {
    uart_.Advance();
    NoteArrivals();
    if (readAtOnce_ && (uart_.PeekLineStatus() & kLsrDataReady)) {
        uart_.Read(kUartLineStatus);
        uart_.Read(kUartData);
    }
    while (!queue_.empty() && (uart_.PeekLineStatus() & kLsrThrEmpty)) {
        uart_.Write(kUartData, queue_.front());
        queue_.pop_front();
    }
}

void UartSession::NoteArrivals() {
    const std::uint64_t count = uart_.ReceivedCount();
    if (count == seen_) return;
    arrivals_.count += count - seen_;
    seen_ = count;
    arrivals_.last = uart_.LastReceived();
    if (arrivals_.last->errors != 0 || arrivals_.last->overrun) ++arrivals_.withErrors;
}

void UartSession::Send(const std::vector<std::uint8_t>& bytes) {
    Sync();
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
    Step();
}

bool UartSession::Busy() const { return !queue_.empty() || uart_.QuietAt() > stepped_.now; }

UartSession::Arrivals UartSession::TakeArrivals() {
    Arrivals taken = arrivals_;
    arrivals_ = {};
    return taken;
}

}  // namespace stand
