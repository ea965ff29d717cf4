#include "stand/handshake_words.h"

#include <cstdio>

#include "stand/centronics.h"

namespace stand {

const char* const kLoopbackNote =
    "Линии состояния повторяют линии данных (D0–D3 → SR3–SR6, D4 → BUSY): к LPT1 подключена "
    "заглушка, а не принтер, и отвечать на строб некому.";

std::string HexByte(int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte & 0xFF));
    return text;
}

std::string DescribeStep(PrintJob::Step step) {
    switch (step) {
        case PrintJob::Step::kWaitReady:
            return "Ждём, пока принтер будет готов (BUSY = 0)";
        case PrintJob::Step::kData:
            return "Байт на линиях D0–D7, выдержка перед стробом";
        case PrintJob::Step::kStrobe:
            return "STROBE# = 0: строб, принтер запоминает байт и поднимает BUSY";
        case PrintJob::Step::kWaitAnswer:
            return "STROBE# = 1; ждём ответа принтера: импульс ACK# и BUSY = 0";
        default:
            return {};
    }
}

std::string DescribeReadiness(int status) {
    if (Busy(status)) return "BUSY = 1: принтер занят";
    if (Acknowledging(status)) return "ACK# = 0: принтер подтверждает приём байта";
    return "BUSY = 0, ACK# = 1: принтер готов принять байт";
}

std::string DescribeStatusLines(int status) {
    const auto bit = [status](int mask) { return (status & mask) ? "1" : "0"; };
    return "Регистр состояния " + HexByte(status) + ": BUSY = " + (Busy(status) ? "1" : "0") +
           ", ACK# = " + bit(kAckBit) + ", PE = " + bit(kPaperEndBit) +
           ", SELECT = " + bit(kSelectBit) + ", ERROR# = " + bit(kNoErrorBit);
}

std::string DescribeOutcome(const PrintJob& job) {
    const std::string taken =
        "принято байт: " + std::to_string(job.Taken()) + " из " + std::to_string(job.Size());
    const std::string timeout = std::to_string(HandshakeTiming{}.timeoutMs / 1000);
    std::string outcome;
    switch (job.Current()) {
        case PrintJob::Step::kDone:
            return "Напечатано: " + taken;
        case PrintJob::Step::kStillBusy:
            outcome = "Принтер не освободился за " + timeout +
                      " с (BUSY = 1): он занят, выключен или не подключён; " + taken;
            break;
        case PrintJob::Step::kNoAnswer:
            outcome = "Принтер не ответил на строб: ни BUSY, ни ACK# не дали ответа за " + timeout +
                      " с; " + taken;
            break;
        default:
            outcome = "Печать остановлена: " + taken;
            break;
    }
    if (job.LoopbackSeen()) outcome += std::string(" ") + kLoopbackNote;
    return outcome;
}

}  // namespace stand
