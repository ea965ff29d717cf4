#pragma once

#include <string>

// Makes one of the system calls that change files fail, counted from the moment the guard is
// made: access, open, pwrite, ftruncate, fchmod, fsync, close, link, linkat and rename. A
// failing write first puts all its bytes but the last on disk, as a disk that fills up midway
// does, then reports the error; a failing close still releases the descriptor. Reads, stats and
// locks, and every call not failed, go through to the system.
namespace file_replace::test_support {

class InjectedFault {
public:
    // Fails call number `failAt` (from 1); 0 fails none and only counts.
    explicit InjectedFault(int failAt);
    ~InjectedFault();
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    int CallsSeen() const { return calls_; }
    bool Struck() const { return !struck_.empty(); }
    const std::string& StruckCall() const { return struck_; }  // "pwrite", "fsync"...
    int Error() const { return error_; }                       // errno of the failed call

    // True when the call named `call` is to fail; sets errno to `error` for it.
    static bool ShouldFail(const char* call, int error);

private:
    int failAt_;
    int calls_ = 0;
    std::string struck_;
    int error_ = 0;
};

}  // namespace file_replace::test_support
