#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "course/mount_locks.h"
#include "file_replace/new_file.h"

namespace course {

// Any failure of the course table: open, read, lock, write, pack, or a value a field cannot
// take. The message is Russian and says what is wrong; a fault of the file names the file.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldDef {
    std::string name;  // as stored in the file (at most 10 characters); new tables store capitals
    char type = 'C';   // 'C' or 'N'
    std::uint8_t length = 0;
    std::uint8_t decimals = 0;
};

// The 13 fields of a new course table, in file order.
const std::vector<FieldDef>& CourseFields();

enum class TableState { Closed, Browse, Edit, Insert };

// The table opens its file, and creates new ones, through an OpenFunction; tests pass one that
// fails on purpose.
using OpenFunction = file_replace::OpenFunction;

// A dBASE III table (C and N fields, text on disk in the code page its language byte names:
// CP866, or Windows-1251 for 0xC9; UTF-8 in memory), opened shared for the whole run. A copy
// that can write holds a shared lock on the file, and only Pack asks for it alone; a copy that
// can only read holds no lock and keeps no descriptor: each of its reads opens the path
// afresh (so it lands on the file a pack put in place) and is read again until two reads agree,
// so that a record another copy is writing meanwhile is never shown half written. All records
// are read into memory, with one read of the whole file, at Open and Refresh. Records are
// addressed by their 0-based position in the file. Marked (deleted) records are read and shown
// like live ones until Pack.
class Table {
public:
    Table();
    explicit Table(OpenFunction openFile);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens the file shared for reading and writing; a missing file is first created with
    // CourseFields(), unless its folder cannot be written, which reports the table missing. A
    // file that cannot be written, or one on a file system that keeps no locks, is opened for
    // reading only, and nothing is written beside it. Anything but a regular file, a file too
    // large for a course table, one in another code page, or one that is not a well-formed
    // dBASE III table of C and N fields is refused with TableError. A copy that can write
    // removes what packs of copies that are gone left beside the file.
    void Open(const std::string& path);
    // Closes the file; an edit not yet posted is dropped.
    void Close();
    bool IsOpen() const;
    bool ReadOnly() const;
    // Why the table is read-only, a Russian sentence; empty when it is writable.
    const std::string& ReadOnlyReason() const;
    // A copy that could write reads only when the mount of the table keeps locks on this machine
    // (mount_locks.h), unless it is told here, before Open, that no other copy writes.
    void SetSingleWriter(bool singleWriter);
    // Why the mount of the open table keeps locks on this machine: the table is then read-only
    // for it, or written by a single writer. Nullopt for other mounts and for a copy that cannot
    // write anyway.
    const std::optional<LocalLocks>& LocksStayLocal() const;
    const std::string& Path() const;

    const std::vector<FieldDef>& Fields() const;
    // Index of the field, name compared without case; -1 when there is none.
    int FieldIndex(const std::string& name) const;

    // Navigation over the records as last read from the file. Moving while a record is being
    // edited or inserted first posts it when it was modified, and drops it otherwise.
    std::size_t RecordCount() const;
    std::size_t RecNo() const;  // current record, 0-based; RecordCount() on an empty table
    void First();
    void Next();   // on the last record stays there and sets Eof
    void Prior();  // on the first record stays there and sets Bof
    void Last();
    void Go(std::size_t recNo);  // TableError when there is no such record
    bool Eof() const;
    bool Bof() const;

    // Values of the current record (an empty table gives empty text and 0); while editing, of
    // the edit buffer. A name that matches no field throws TableError. Text is trimmed of
    // trailing blanks and control characters; a numeric field also of its leading blanks.
    std::string AsString(const std::string& field) const;
    std::string AsString(int fieldIndex) const;
    // Blank reads as 0; text that is not a number throws TableError.
    long AsInteger(const std::string& field) const;

    // The field's text in a record whose `keyField` equals `key` as an integer; nullopt when no
    // record has it. The current record does not change.
    std::optional<std::string> Lookup(const std::string& keyField, long key,
                                      const std::string& resultField) const;

    // Any record by position, without moving. The record being edited, and the one being
    // inserted (at position RecordCount()), read from the edit buffer.
    bool Deleted() const;  // mark of the current record
    bool Deleted(std::size_t recNo) const;
    std::string AsString(std::size_t recNo, int fieldIndex) const;

    // Editing. Edit/Append put the table into the Edit/Insert state; SetField changes the buffer;
    // Post writes it (Edit: in place, under the header and record locks, only the fields this
    // edit changed; Insert: at the end of the file under a header lock, re-reading the record
    // count from the file). Cancel drops the buffer. Edit takes the record as the file holds it
    // now. A field that another copy changed too since Edit makes Post refuse; the edit then
    // goes on from the file's record with this copy's values, which a second Post writes. Every
    // write first checks that the file still has the fields it had; a record count changed
    // underneath is read in first. A text the code page cannot hold, or one that does not fit,
    // throws TableError and leaves the buffer as it was; a failed Post leaves the table in its
    // edit state. Edit on an empty table appends. On a read-only table every change throws
    // TableError saying why, and nothing changes.
    TableState State() const;
    bool Modified() const;  // the edit buffer differs from the record
    void Edit();
    void Append();
    void SetField(int fieldIndex, const std::string& text);
    void SetField(const std::string& field, const std::string& text);
    void Post();
    void Cancel();
    // Sets or takes back the mark of the current record, on disk. A record being edited is
    // first settled as by moving; a record being inserted is dropped instead.
    void SetDeleted(bool deleted);

    // Removes every marked record. Needs the file for itself: refused while another copy that
    // can write has it open (copies that only read do not count), and for a file with more
    // than one hard link. Writes the packed table beside the
    // file the path leads to (through symlinks), with its owner, group, mode and language byte,
    // and renames it over, so a failed pack leaves the old file whole. Afterwards the current
    // record is the one that was current, or the next one kept.
    void Pack();
    // Re-reads the file (the other copies' posts, appends and packs), keeping the current
    // position.
    void Refresh();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace course
