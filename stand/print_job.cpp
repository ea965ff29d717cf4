#include "stand/print_job.h"

#include <utility>

#include "stand/centronics.h"

namespace stand {

PrintJob::PrintJob(PortAccess& ports, Clock& clock, std::string bytes, HandshakeTiming timing)
    : ports_(ports),
      clock_(clock),
      bytes_(std::move(bytes)),
      timing_(timing),
      stepStart_(clock.NowMs()) {
    WriteControl(kPrinterControl);
    if (bytes_.empty()) step_ = Step::kDone;
}

void PrintJob::Tick() {
    if (Finished()) return;
    ReadStatus();
    const std::int64_t held = clock_.NowMs() - stepStart_;
    switch (step_) {
        case Step::kWaitReady:
            if (!Busy(status_)) {
                WriteData(static_cast<unsigned char>(bytes_[next_]));
                Enter(Step::kData);
            } else if (held >= timing_.timeoutMs) {
                Enter(Step::kStillBusy);
            }
            return;
        case Step::kData:
            if (held >= timing_.setupMs) {
                answered_ = false;
                WriteControl(kPrinterControl | kStrobeBit);
                Enter(Step::kStrobe);
            }
            return;
        case Step::kStrobe:
            answered_ = answered_ || Busy(status_) || Acknowledging(status_);
            if (held >= timing_.strobeMs) {
                WriteControl(kPrinterControl);
                Enter(Step::kWaitAnswer);
            }
            return;
        case Step::kWaitAnswer:
            answered_ = answered_ || Busy(status_) || Acknowledging(status_);
            if (answered_ && !Busy(status_) && !Acknowledging(status_)) {
                ++next_;
                Enter(next_ == bytes_.size() ? Step::kDone : Step::kWaitReady);
            } else if (held >= timing_.timeoutMs) {
                Enter(Step::kNoAnswer);
            }
            return;
        default:
            return;
    }
}

void PrintJob::Stop() {
    if (Finished()) return;
    if (control_ & kStrobeBit) WriteControl(kPrinterControl);
    Enter(Step::kStopped);
}

void PrintJob::ReadStatus() {
    status_ = ports_.Inp32(kLptStatus);
    if (!dataOut_) return;
    ++comparedReads_;
    if (EchoesData(status_, data_)) ++loopbackReads_;
}

void PrintJob::WriteData(int value) {
    data_ = value;
    dataOut_ = true;
    ports_.Out32(kLptData, value);
}

void PrintJob::WriteControl(int value) {
    control_ = value;
    ports_.Out32(kLptControl, value);
}

void PrintJob::Enter(Step step) {
    step_ = step;
    stepStart_ = clock_.NowMs();
}

}  // namespace stand
