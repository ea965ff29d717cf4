#pragma once

#include <string>

// Makes one of the course table's file-changing system calls fail, counted from the moment the
// guard is made. A failing write first puts all its bytes but the last on disk, as a disk that
// fills up midway does, then reports the error; every other call goes through to the system.
namespace course::testing {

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

    // The guard in force; for the replacement calls.
    static InjectedFault* Current();
    // True when the call named `call` is to fail; sets errno for it.
    bool ShouldFail(const char* call, int error);

private:
    int failAt_;
    int calls_ = 0;
    std::string struck_;
    int error_ = 0;
};

}  // namespace course::testing
