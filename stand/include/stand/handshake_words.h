#pragma once

#include <string>

#include "stand/print_job.h"

namespace stand {

// What the printer panel says, in Russian.

// "0x41".
std::string HexByte(int byte);
// The step a running job is at.
std::string DescribeStep(PrintJob::Step step);
// What a status read tells of the printer: busy, acknowledging or ready.
std::string DescribeReadiness(int status);
// "Регистр состояния 0xD8: BUSY = 0, ACK# = 1, PE = 0, SELECT = 1, ERROR# = 1".
std::string DescribeStatusLines(int status);
// How a finished job ended, the loopback plug named where it was seen.
std::string DescribeOutcome(const PrintJob& job);

extern const char* const kLoopbackNote;

}  // namespace stand
