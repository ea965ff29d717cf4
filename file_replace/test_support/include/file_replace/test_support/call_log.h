#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "file_replace/system_calls.h"

// Counts the calls of the seam by name while it lives: pread, pwrite, ftruncate, fstat, fsync,
// flock, link, linkat, rename, "lock" (fcntl lock commands) and "lock test" (F_GETLK and
// F_OFD_GETLK). It may make the lock calls fail, refuse reads as a server enforcing another
// program's lock does, or change what a read brings in, as another program writing meanwhile
// would. Every other call goes through uncounted.
namespace file_replace::test_support {

class CallLog {
public:
    CallLog();
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    int Of(const std::string& call) const;
    // Calls made, by name, leaving out those in `except`.
    std::map<std::string, int> Others(const std::set<std::string>& except) const;
    void Reset() { counts_.clear(); }

    // The lock calls (flock, fcntl locks) fail with this errno; 0 lets them through.
    int failLocks = 0;
    // So many reads are refused with EACCES, as a server enforcing another copy's lock does.
    int blockedReads = 0;
    // Where reads end (npos: at the end of the file), as a client that reports a file's size
    // late makes them end.
    std::function<std::size_t()> readsEndAt;
    // Runs after the n-th read (from 1) with the bytes it brought in.
    std::function<void(int n, char* data, std::size_t size, off_t offset)> afterRead;

private:
    // False when the call is to fail (errno set).
    static bool Count(const char* call);

    static CallLog* current_;
    sys::Calls saved_;
    std::map<std::string, int> counts_;
};

}  // namespace file_replace::test_support
