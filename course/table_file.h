#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "course/dbf_format.h"
#include "course/mount_locks.h"
#include "course/record_memory.h"
#include "course/table.h"

// The file of a course table: its descriptor, its locks, and every read and write of it. Every
// lock the table takes is taken here.
//
// A copy that can write holds a shared flock on the file while it has it open; only a pack asks
// for it alone (an exclusive flock), so a pack is refused while another such copy has the file.
// Each write takes open-file-description byte-range locks for its few calls: a write in place
// locks the header (its date changes) and the record, an append the header (its record count),
// and a read of the whole file a read lock on all of it. Another copy's lock is waited for at
// most kLockPatience, then the write is refused as busy. A file system that keeps no locks
// makes the copy read-only.
//
// A copy that can only read holds no lock and keeps no descriptor: each read opens the path
// afresh (so it lands on the file a pack put in place), and a read is taken once a second read
// agrees with it and no write lock was held between the two.
namespace course {

using Records = std::vector<char, RecordMemory<char>>;

// The table as one read of the file found it.
struct Snapshot {
    std::vector<std::uint8_t> header;
    dbf::Layout layout;
    Records records;
};

class TableFile {
public:
    // The record to write in place of `onDisk`, the record as the file holds it under the lock.
    using Merge = std::function<std::string(const std::string& onDisk)>;
    // Runs as soon as a record is on disk, before what may still fail after it.
    using Written = std::function<void()>;

    // Opens the table's path, and makes its new files, through `openFile`; by default open(2).
    explicit TableFile(OpenFunction openFile);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opens the file as Table::Open says, and returns what it holds.
    Snapshot Open(const std::string& path);
    void Close();
    // False once closed, also by a pack that could not take the file back.
    bool IsOpen() const { return open_; }
    bool ReadOnly() const { return readOnly_; }
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    // Table::SetSingleWriter and Table::LocksStayLocal.
    void SetSingleWriter(bool singleWriter) { singleWriter_ = singleWriter; }
    const std::optional<LocalLocks>& LocksStayLocal() const { return localLocks_; }
    const std::string& Path() const { return path_; }
    // The path in quotes, for messages.
    std::string Name() const;

    // The table as the file holds it now. A copy that only reads takes a read that finds
    // `known` at once.
    Snapshot Read(const Snapshot& known);
    // Record `i` as the file holds it now.
    std::string ReadRecord(const dbf::Layout& layout, std::size_t i) const;

    // The writes keep `data` as the file holds it: a record count changed underneath is read in
    // first, and every write checks that the file still has the fields of `data`. A write that
    // fails puts back what it had written.
    //
    // Writes `merge` of record `i` in place and dates the header.
    void Post(Snapshot& data, std::size_t i, const Merge& merge, const Written& written);
    // Sets the deletion flag byte of record `i` to `flag`.
    void Mark(Snapshot& data, std::size_t i, char flag);
    // Adds `record` after the last record the file holds now; returns its position.
    std::size_t Append(Snapshot& data, const std::string& record, const Written& written);
    // Reads the file anew into `data` with the file held alone, lets `keepLive` leave in it the
    // records to keep (header count included), and puts that in the file's place. On failure
    // `data` is what the file holds again; when even that fails the file is closed.
    void Pack(Snapshot& data, const std::function<void(Snapshot&)>& keepLive);

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    [[noreturn]] void FailLock(int error, const std::string& busy) const;
    std::string RecordBusy(std::size_t i) const;
    std::string TableBusy() const;
    std::string ChangedByAnotherProgram() const;

    void Attach(bool createMissing = false);
    void OpenDescriptor(bool createMissing);
    bool OpenAs(int accessMode);
    void OpenForReading();
    void ReopenForReading();
    bool FolderOnTheTablesFileSystem() const;
    void ReadOnlyForWantOfLocks();
    bool ReadOnlyForLocalLocks();
    void RemoveLeftovers() const;
    void CloseDescriptor();
    void RetakeSharedLock(Snapshot& data);
    void CheckStillTheFile(const char* notDone) const;

    Snapshot ReadLocked() const;
    void ReadLockedInto(Snapshot& into) const;
    Snapshot ReadAfresh(const Snapshot& known);
    Snapshot ReadUnlocked(const Snapshot* known);
    bool WriteUnderWay() const;
    void ReadWhole(Snapshot& into) const;
    void CheckSize(std::uint64_t bytes) const;
    void ReadExactly(void* data, std::size_t size, std::uint64_t offset) const;

    Snapshot HeaderOnDisk(const dbf::Layout& expected) const;
    void WriteInPlace(Snapshot& data, std::size_t i, const std::function<void()>& write);
    void WriteAfterLast(const dbf::Layout& layout, std::vector<std::uint8_t>& onDisk,
                        const std::string& record);
    void StampHeaderDate(std::vector<std::uint8_t>& header) const;

    void CheckSingleName() const;
    void RecoverFromFailedPack(Snapshot& data);
    void WritePackedCopy(Snapshot& data, const std::function<void(Snapshot&)>& keepLive);

    OpenFunction openFile_;
    std::string path_;
    int fd_ = -1;
    // The file system of the last read, which a read of the whole file may note.
    mutable dev_t tableDevice_ = 0;
    bool open_ = false;
    bool readOnly_ = false;
    std::string readOnlyReason_;
    bool singleWriter_ = false;
    std::optional<LocalLocks> localLocks_;
};

}  // namespace course
