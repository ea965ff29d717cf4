#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stand/line_timeline.h"
#include "stand/port_access.h"

namespace stand {

// How long the host holds each step of the handshake: slowly enough to follow it by eye.
struct HandshakeTiming {
    std::int64_t setupMs = 300;     // data on D0..D7 before the strobe
    std::int64_t strobeMs = 300;    // STROBE# held low
    std::int64_t timeoutMs = 3000;  // the longest wait for BUSY to drop or for an answer
};

// The host's side of the compatibility-mode handshake for a run of bytes, one step per Tick:
// wait until BUSY is low, put the byte on D0..D7, pulse STROBE#, wait until the printer has
// answered (BUSY raised or ACK# pulsed) and is ready again. Every tick reads the status register
// once; the data and control registers are written, never read.
class PrintJob {
public:
    enum class Step {
        kWaitReady,   // waiting for BUSY to drop before the next byte
        kData,        // the byte on D0..D7, STROBE# still high
        kStrobe,      // STROBE# low
        kWaitAnswer,  // STROBE# high again, waiting for the printer to take the byte
        kDone,        // every byte taken
        kStillBusy,   // BUSY stayed high: the printer never got ready
        kNoAnswer,    // neither BUSY nor ACK# answered the strobe
        kStopped,     // stopped by the user
    };

    // Sets the control lines for printing (INIT# high, SELECT IN, outputs, STROBE# high).
    PrintJob(PortAccess& ports, Clock& clock, std::string bytes, HandshakeTiming timing = {});

    void Tick();
    // Ends the job, STROBE# high.
    void Stop();

    Step Current() const { return step_; }
    bool Finished() const { return step_ >= Step::kDone; }
    std::size_t Taken() const { return next_; }
    std::size_t Size() const { return bytes_.size(); }
    // The lines as the job wrote and read them last; the status is -1 before the first tick.
    int Data() const { return data_; }
    int Control() const { return control_; }
    int Status() const { return status_; }
    // Every status read since the first byte was put out is what a loopback plug gives for the
    // data lines: no printer is attached.
    bool LoopbackSeen() const { return loopbackReads_ > 0 && loopbackReads_ == comparedReads_; }

private:
    void ReadStatus();
    void WriteData(int value);
    void WriteControl(int value);
    void Enter(Step step);

    PortAccess& ports_;
    Clock& clock_;
    std::string bytes_;
    HandshakeTiming timing_;
    Step step_ = Step::kWaitReady;
    std::int64_t stepStart_;
    std::size_t next_ = 0;
    bool answered_ = false;
    bool dataOut_ = false;
    int data_ = 0;
    int control_ = 0;
    int status_ = -1;
    int comparedReads_ = 0;
    int loopbackReads_ = 0;
};

}  // namespace stand
