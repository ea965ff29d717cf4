#include "table_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "file_io.h"
#include "file_replace/file_messages.h"
#include "file_replace/new_file.h"
#include "file_replace/regular_file.h"
#include "file_replace/replace.h"
#include "file_replace/system_calls.h"
#include "new_table.h"
#include "quoted.h"

namespace course {

using file_replace::SystemErrorText;

namespace {

using namespace std::chrono_literals;
namespace sys = file_replace::sys;

// The packed copy beside the table, before it takes the table's name.
constexpr file_replace::SiblingNames kPackCopy{"", ".pack-", '-'};

// Other copies hold a record or header lock only for the few writes of one post.
constexpr auto kLockPatience = 10s;
// A pack holds the file for itself only while it writes the packed copy.
constexpr auto kOpenPatience = 10s;
// Far beyond any course; the table is read whole into memory.
constexpr std::uint64_t kMaxTableBytes = 256u << 20;
// Read beyond the size last seen, so that a record another copy is appending comes in whole
// with the header that counts it.
constexpr std::size_t kAppendRoom = 64u << 10;
// Between the reads of a copy without locks while another copy writes.
constexpr auto kLongestReadPause = 5ms;
// A network file system's client (sshfs, smbnetfs) may report a file's size as it was for a
// while after it grew, and reads end there: an append shows as a header counting more records
// than the file holds. FUSE asks for the size again after a second.
constexpr auto kStaleSizePatience = 3s;
// How long a table read before may be missing while another copy puts a packed one in place.
constexpr auto kReplacePatience = 1s;
constexpr auto kLongestReplacePause = 50ms;

// Lock calls fail so on a file system that keeps no locks (a share mounted without them).
bool NoLockSupport(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

const std::string kNoLocksReason =
    "Папка с таблицей не поддерживает блокировки файлов (так бывает с сетевой папкой, "
    "подключённой без них), а без блокировок изменения другой копии программы могут затереть "
    "друг друга.";

// A lock refused because the file system has none; Open takes it as a reason to read only.
class NoLocksError : public TableError {
public:
    using TableError::TableError;
};

// A read refused for another copy's lock, as an SMB server with mandatory locks does.
class ReadBlockedError : public TableError {
public:
    using TableError::TableError;
};

// A read without locks that ended before the records its header counts.
class ShortReadError : public TableError {
public:
    using TableError::TableError;
};

// Whether a read of `bytes` that begins with a dBASE header ends before the records it counts.
bool EndsBeforeItsRecords(const std::uint8_t* data, std::size_t bytes) {
    if (bytes < dbf::kPrefixSize) return false;
    const std::uint64_t records = std::uint64_t{dbf::ReadU32(data + 4)} * dbf::ReadU16(data + 10);
    return dbf::HeaderLengthOf(data) + records > bytes;
}

int OpenWithPosix(const std::string& path, int flags, unsigned mode) {
    return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

std::string ReadOnlyReasonFor(int writeError) {
    switch (writeError) {
        case EACCES:
            return "Нет права на запись в файл.";
        case EROFS:
            return "Файл лежит на носителе, доступном только для чтения.";
        case EPERM:
            return "Файл защищён от изменений.";
        case ETXTBSY:
            return "Файл занят другой программой.";
        default:
            return "Файл не открывается для записи: " + SystemErrorText(writeError) + ".";
    }
}

std::uint64_t RecordOffset(const dbf::Layout& layout, std::size_t i) {
    return layout.headerLength + static_cast<std::uint64_t>(i) * layout.recordLength;
}

// The packed copy gets the table's owner (which only root can give), group and mode; a group
// that cannot be kept would lock the table's group out, and refuses the pack.
void KeepOwnerAndMode(const file_replace::NewFile& out, const struct stat& table) {
    const std::optional<file_replace::NotKept> notKept =
        file_replace::KeepOwnerAndMode(out.Fd(), table);
    if (!notKept) return;
    if (notKept->what == file_replace::NotKept::What::Mode) {
        throw TableError("не удалось задать права доступа временного файла " + Quoted(out.Name()) +
                         ": " + SystemErrorText(notKept->error));
    }
    const bool root = ::geteuid() == 0;
    throw TableError("упакованная копия не может остаться за " +
                     std::string(root ? "владельцем и группой" : "группой") +
                     " таблицы (пользователь " + std::to_string(table.st_uid) + ", группа " +
                     std::to_string(table.st_gid) + "): " + SystemErrorText(notKept->error));
}

}  // namespace

TableFile::TableFile(OpenFunction openFile)
    : openFile_(openFile ? std::move(openFile) : OpenWithPosix) {}

TableFile::~TableFile() { Close(); }

std::string TableFile::Name() const { return Quoted(path_); }

void TableFile::Fail(const std::string& what, int error) const {
    throw TableError(what + " " + Name() + ": " + SystemErrorText(error));
}

// `busy` is the message for a lock that another copy kept past our patience.
void TableFile::FailLock(int error, const std::string& busy) const {
    if (error == EAGAIN) throw TableError(busy);
    if (NoLockSupport(error)) {
        throw NoLocksError("Изменение таблицы " + Name() +
                           " не записано: папка с ней не поддерживает блокировки файлов (" +
                           SystemErrorText(error) +
                           "), а без блокировок записать его безопасно нельзя");
    }
    Fail("Не удалось заблокировать таблицу", error);
}

std::string TableFile::RecordBusy(std::size_t i) const {
    return "Запись № " + std::to_string(i + 1) + " таблицы " + Name() +
           " занята другой копией программы: повторите позже";
}

std::string TableFile::TableBusy() const {
    return "Таблица " + Name() + " занята другой копией программы: повторите позже";
}

// Refusal of a write into a file that another program has written another table over.
std::string TableFile::ChangedByAnotherProgram() const {
    return "Таблица " + Name() +
           " изменена другой программой: поля в файле уже не те, что были при открытии. "
           "Изменение не записано: отмените его и откройте таблицу заново (кнопка "
           "«Обновить данные»)";
}

Snapshot TableFile::Open(const std::string& path) {
    Close();
    path_ = path;
    Attach(true);
    try {
        Snapshot read;
        if (!readOnly_) {
            RemoveLeftovers();
            try {
                read = ReadLocked();
            } catch (const NoLocksError&) {
                ReadOnlyForWantOfLocks();
            }
        }
        if (readOnly_) {
            read = ReadUnlocked(nullptr);
            CloseDescriptor();  // each later read opens the path afresh
        }
        open_ = true;
        return read;
    } catch (...) {
        CloseDescriptor();
        throw;
    }
}

void TableFile::Close() {
    CloseDescriptor();
    open_ = false;
    readOnly_ = false;
    readOnlyReason_.clear();
    localLocks_.reset();
}

// Opens the path. A copy that can write takes the shared lock, on the file that the path names
// once the lock is held (a pack in another copy may have renamed a new file over it
// meanwhile); one that can only read takes none. Only Open makes a missing table: a table gone
// while open (its share unmounted, the bare mount point left) is not made anew.
void TableFile::Attach(bool createMissing) {
    for (int attempt = 0;; ++attempt) {
        OpenDescriptor(createMissing);
        if (readOnly_ || ReadOnlyForLocalLocks()) return;
        if (!fileio::FlockWithin(fd_, LOCK_SH, kOpenPatience)) {
            const int error = errno;
            if (NoLockSupport(error)) {
                ReadOnlyForWantOfLocks();
                return;
            }
            CloseDescriptor();
            if (error == EAGAIN || error == EWOULDBLOCK) {
                throw TableError("Таблица " + Name() +
                                 " занята: другая копия программы упаковывает её");
            }
            Fail("Не удалось открыть таблицу", error);
        }
        if (fileio::SameFile(fd_, path_) || attempt == 10) return;
        CloseDescriptor();
    }
}

void TableFile::OpenDescriptor(bool createMissing) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (OpenAs(O_RDWR)) {
            readOnly_ = false;
            readOnlyReason_.clear();
            return;
        }
        const int writeError = errno;
        if (writeError == ENOENT) {
            if (!createMissing) throw TableError("Таблица курса " + Name() + " не найдена");
            CreateMissingTable(openFile_, path_);
            continue;
        }
        OpenForReading();
        readOnly_ = true;
        readOnlyReason_ = ReadOnlyReasonFor(writeError);
        return;
    }
    Fail("Не удалось открыть таблицу", ENOENT);
}

// The one open of the table's path. False with errno set when the open fails; anything but a
// regular file of a table's size is refused.
bool TableFile::OpenAs(int accessMode) {
    file_replace::OpenedFile opened =
        file_replace::OpenRegularFile(path_, kMaxTableBytes, accessMode, openFile_);
    switch (opened.problem) {
        case file_replace::FileProblem::None:
            break;
        case file_replace::FileProblem::System:
            errno = opened.error;
            return false;
        case file_replace::FileProblem::Folder:
            Fail("Не удалось открыть таблицу", EISDIR);
        case file_replace::FileProblem::NotRegular:
            throw TableError("Не удалось открыть таблицу: " + Name() +
                             " не является обычным файлом");
        case file_replace::FileProblem::TooLarge:
        case file_replace::FileProblem::Grew:
            CheckSize(opened.size);
            break;
    }
    fd_ = opened.file.Release();
    // Reads and writes of a regular file wait as usual.
    sys::Calls& calls = sys::Active();
    calls.statusFlags(fd_, F_SETFL, calls.statusFlags(fd_, F_GETFL, 0) & ~O_NONBLOCK);
    return true;
}

// A share unmounted under the table leaves its bare mount point, on another file system.
bool TableFile::FolderOnTheTablesFileSystem() const {
    const int error = errno;
    struct stat folder {};
    const bool same = tableDevice_ != 0 &&
                      sys::Active().stat(file_replace::FolderOf(path_).c_str(), &folder) == 0 &&
                      folder.st_dev == tableDevice_;
    errno = error;
    return same;
}

void TableFile::OpenForReading() {
    if (OpenAs(O_RDONLY)) return;
    if (errno == ENOENT) throw TableError("Таблица курса " + Name() + " не найдена");
    Fail("Не удалось открыть таблицу", errno);
}

// Through a network client the table another copy is putting in place can be missing for a
// moment (smbnetfs in front of Samba showed it during a pack); a copy that read it before waits
// that out before it says the table is gone, unless the share itself is gone.
void TableFile::ReopenForReading() {
    const auto deadline = std::chrono::steady_clock::now() + kReplacePatience;
    for (auto pause = 1ms; !OpenAs(O_RDONLY); pause = std::min(pause * 2, kLongestReplacePause)) {
        if (errno != ENOENT || !FolderOnTheTablesFileSystem() ||
            std::chrono::steady_clock::now() > deadline) {
            if (errno == ENOENT) throw TableError("Таблица курса " + Name() + " не найдена");
            Fail("Не удалось открыть таблицу", errno);
        }
        std::this_thread::sleep_for(pause);
    }
}

bool TableFile::ReadOnlyForLocalLocks() {
    localLocks_ = LocalLocksAt(path_);
    if (!localLocks_ || singleWriter_) return false;
    readOnly_ = true;
    readOnlyReason_ = LocalLocksReason(*localLocks_, file_replace::FolderOf(path_));
    return true;
}

// The file system keeps no locks: the copy reads as one without the right to write does.
void TableFile::ReadOnlyForWantOfLocks() {
    readOnly_ = true;
    readOnlyReason_ = kNoLocksReason;
}

// With the shared lock held no copy is packing this file: what its copies left beside it,
// and beside the file a link leads to, belongs to copies that are gone.
void TableFile::RemoveLeftovers() const {
    std::error_code error;
    const std::string behind = file_replace::FileBehind(path_, error);
    file_replace::RemoveLeftovers(path_, {kPackCopy, kNewTableNames});
    if (!behind.empty() && behind != path_)
        file_replace::RemoveLeftovers(behind, {kPackCopy, kNewTableNames});
}

void TableFile::CloseDescriptor() {
    if (fd_ >= 0) sys::Active().close(fd_);
    fd_ = -1;
}

// Back to the shared lock after the exclusive one was refused or given up. A refused
// conversion drops the old lock, so this may even land on a file another copy packed.
void TableFile::RetakeSharedLock(Snapshot& data) {
    if (fileio::FlockWithin(fd_, LOCK_SH, kOpenPatience) && fileio::SameFile(fd_, path_)) {
        return;
    }
    CloseDescriptor();
    Attach();
    data = Read(data);
}

// Writes to a file that another program removed or replaced would be lost with it.
// `notDone` says what did not happen: "не записана", "не упакована".
void TableFile::CheckStillTheFile(const char* notDone) const {
    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) {
        throw TableError("Таблица " + Name() + " " + notDone + ": файл недоступен (" +
                         SystemErrorText(errno) +
                         "); если папка курса лежит на сервере, проверьте связь с ним");
    }
    if (!fileio::SameFile(fd_, path_)) {
        throw TableError("Таблица " + Name() + " " + notDone +
                         ": файл удалён или заменён другой программой");
    }
}

// A copy that can write reads under a lock that keeps the writes of the other such copies out;
// one that only reads opens the path afresh, so that it lands on the file a pack put in place,
// and checks its read instead.
Snapshot TableFile::Read(const Snapshot& known) {
    if (readOnly_) return ReadAfresh(known);
    return ReadLocked();
}

Snapshot TableFile::ReadLocked() const {
    Snapshot snapshot;
    ReadLockedInto(snapshot);
    return snapshot;
}

// Into the memory `into` takes now, so that a pack reads a large table without a second buffer
// of its size.
void TableFile::ReadLockedInto(Snapshot& into) const {
    fileio::RangeLock lock(fd_, F_RDLCK, 0, 0);
    if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
    ReadWhole(into);
}

Snapshot TableFile::ReadAfresh(const Snapshot& known) {
    CloseDescriptor();
    ReopenForReading();
    try {
        Snapshot snapshot = ReadUnlocked(&known);
        CloseDescriptor();
        return snapshot;
    } catch (...) {
        CloseDescriptor();
        throw;
    }
}

// Without a lock another copy may be writing a record while this one reads it, and may even be
// held up halfway (a record across two pages). A read is taken once it finds what was read
// before (`known`), or once the next read finds the same and, between the two, no copy held a
// write lock: a write caught halfway holds its lock until done, so the next read would differ.
// Testing for a lock takes none and holds up no one. A read that comes out malformed counts
// only when the next one fails alike; one that ends before the records its header counts is
// taken again from the path opened anew, for a few seconds.
Snapshot TableFile::ReadUnlocked(const Snapshot* known) {
    std::optional<Snapshot> last;
    std::string lastError;
    std::chrono::steady_clock::time_point shortSince{};  // none yet: the clock's epoch
    bool writeSeen = false;
    auto pause = 100us;
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 1 || writeSeen) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, kLongestReadPause);
        }
        Snapshot now;
        try {
            ReadWhole(now);
            shortSince = {};
        } catch (const ReadBlockedError&) {
            writeSeen = true;  // a server that enforces another copy's lock on reads
            last.reset();
            continue;
        } catch (const ShortReadError& error) {
            // A size reported late, or a file cut short: only time tells them apart.
            const auto at = std::chrono::steady_clock::now();
            if (shortSince == decltype(shortSince){}) shortSince = at;
            if (at - shortSince > kStaleSizePatience) throw;
            // sshfs asks for the size again only for a file opened anew.
            CloseDescriptor();
            ReopenForReading();
            writeSeen = true;
            last.reset();
            continue;
        } catch (const TableError& error) {
            if (!lastError.empty() && lastError == error.what()) throw;
            lastError = error.what();
            last.reset();
            continue;
        }
        if ((known && now.header == known->header && now.records == known->records) ||
            (last && !writeSeen && now.header == last->header && now.records == last->records)) {
            return now;
        }
        last = std::move(now);
        lastError.clear();
        writeSeen = WriteUnderWay();
    }
    throw TableError("Таблица " + Name() +
                     " не прочитана: другая копия программы всё время её меняет или "
                     "держит заблокированной. Повторите позже");
}

// Whether another copy holds a write lock on the file now. Where locks cannot be tested, the
// reads alone decide.
bool TableFile::WriteUnderWay() const {
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    if (sys::Active().lock(fd_, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

// The whole file in one read: its header, layout and records (the records' memory takes the
// file and keeps only the records). Header and layout are set only once read whole.
void TableFile::ReadWhole(Snapshot& into) const {
    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
    tableDevice_ = info.st_dev;
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    CheckSize(fileSize);
    Records& records = into.records;
    records.clear();  // what it held is read over: a larger block is taken without a copy
    records.resize(fileSize + kAppendRoom);
    const ssize_t n = fileio::ReadFromStart(fd_, records.data(), records.size(), fileSize);
    if (n < 0 && (errno == EACCES || errno == EAGAIN) && readOnly_) {
        throw ReadBlockedError("Таблица " + Name() +
                               " не прочитана: её держит заблокированной другая копия");
    }
    if (n < 0) Fail("Не удалось прочитать таблицу", errno);
    const auto bytes = static_cast<std::size_t>(n);
    const auto* data = reinterpret_cast<const std::uint8_t*>(records.data());

    std::size_t headerBytes = std::min(bytes, dbf::kPrefixSize);
    if (headerBytes == dbf::kPrefixSize) {
        const std::size_t headerLength = dbf::HeaderLengthOf(data);
        if (headerLength > dbf::kPrefixSize && headerLength <= bytes) headerBytes = headerLength;
    }
    std::vector<std::uint8_t> headerRead(data, data + headerBytes);
    dbf::Layout layoutRead;
    try {
        layoutRead = dbf::ParseHeader(headerRead, bytes, path_);
    } catch (const TableError& error) {
        if (readOnly_ && EndsBeforeItsRecords(data, bytes)) throw ShortReadError(error.what());
        throw;
    }
    const std::size_t recordBytes = layoutRead.recordCount * layoutRead.recordLength;
    std::memmove(records.data(), records.data() + layoutRead.headerLength, recordBytes);
    records.resize(recordBytes);
    into.header = std::move(headerRead);
    into.layout = std::move(layoutRead);
}

void TableFile::CheckSize(std::uint64_t bytes) const {
    if (bytes > kMaxTableBytes) {
        throw TableError("Таблица " + Name() + " слишком велика для таблицы курса: " +
                         std::to_string(bytes >> 20) + " МБ, а допускается не больше " +
                         std::to_string(kMaxTableBytes >> 20) + " МБ");
    }
}

void TableFile::ReadExactly(void* data, std::size_t size, std::uint64_t offset) const {
    const ssize_t n = fileio::ReadAt(fd_, data, size, offset);
    if (n < 0) Fail("Не удалось прочитать таблицу", errno);
    if (static_cast<std::size_t>(n) != size) {
        throw TableError("Не удалось прочитать таблицу " + Name() +
                         ": файл оказался короче, чем записано в его заголовке");
    }
}

// Under the record's read lock: another copy may be writing it.
std::string TableFile::ReadRecord(const dbf::Layout& layout, std::size_t i) const {
    std::string record(layout.recordLength, 0);
    fileio::RangeLock lock(fd_, F_RDLCK, RecordOffset(layout, i), layout.recordLength);
    if (!lock.Acquire(kLockPatience)) FailLock(errno, RecordBusy(i));
    ReadExactly(record.data(), record.size(), RecordOffset(layout, i));
    return record;
}

// Reads the header as the file holds it now, under a lock on it that the caller holds, and
// refuses when its fields are not those of `expected`. Returns the header read.
Snapshot TableFile::HeaderOnDisk(const dbf::Layout& expected) const {
    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
    Snapshot now;
    now.header.resize(expected.headerLength);
    const ssize_t n = fileio::ReadAt(fd_, now.header.data(), now.header.size(), 0);
    if (n < 0) Fail("Не удалось прочитать таблицу", errno);
    bool same = static_cast<std::size_t>(n) == now.header.size() &&
                dbf::HeaderLengthOf(now.header.data()) == expected.headerLength;
    if (same) {
        try {
            now.layout =
                dbf::ParseHeader(now.header, static_cast<std::uint64_t>(info.st_size), path_);
            same = dbf::SameLayout(expected, now.layout);
        } catch (const TableError&) {
            same = false;
        }
    }
    if (!same) throw TableError(ChangedByAnotherProgram());
    return now;
}

// Runs `write` on record `i` in place, under the header lock (the date of last update changes
// too) and the record lock, once the file is known to be this table still. A record count that
// changed underneath is taken in first, as Refresh does.
void TableFile::WriteInPlace(Snapshot& data, std::size_t i, const std::function<void()>& write) {
    const dbf::Layout expected = data.layout;
    for (int attempt = 0;; ++attempt) {
        {
            fileio::RangeLock headerLock(fd_, F_WRLCK, 0, data.layout.headerLength);
            if (!headerLock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
            fileio::RangeLock recordLock(fd_, F_WRLCK, RecordOffset(data.layout, i),
                                         data.layout.recordLength);
            if (!recordLock.Acquire(kLockPatience)) FailLock(errno, RecordBusy(i));
            CheckStillTheFile("не записана");
            const std::size_t count = HeaderOnDisk(expected).layout.recordCount;
            if (i >= count) {
                throw TableError("Записи № " + std::to_string(i + 1) + " в таблице " + Name() +
                                 " больше нет: таблицу изменила другая программа");
            }
            if (count == data.layout.recordCount || attempt == 3) {
                write();
                return;
            }
        }
        Snapshot fresh = Read(data);
        if (!dbf::SameLayout(fresh.layout, expected)) {
            throw TableError(ChangedByAnotherProgram());
        }
        data = std::move(fresh);
    }
}

// Under the locks of WriteInPlace, once the record is written.
void TableFile::StampHeaderDate(std::vector<std::uint8_t>& header) const {
    dbf::StampDate(header.data(), std::time(nullptr));
    if (!fileio::WriteAt(fd_, header.data() + dbf::kDateOffset, 3, dbf::kDateOffset)) {
        Fail("Не удалось записать дату изменения в таблицу", errno);
    }
}

void TableFile::Post(Snapshot& data, std::size_t i, const Merge& merge, const Written& written) {
    WriteInPlace(data, i, [&] {
        const std::uint64_t offset = RecordOffset(data.layout, i);
        std::string current(data.layout.recordLength, 0);
        ReadExactly(current.data(), current.size(), offset);
        const std::string merged = merge(current);
        if (!fileio::WriteAt(fd_, merged.data(), merged.size(), offset)) {
            const int error = errno;
            // Put back, so the record is never half old, half new.
            fileio::WriteAt(fd_, current.data(), current.size(), offset);
            Fail("Не удалось записать запись № " + std::to_string(i + 1) + " в таблицу", error);
        }
        std::copy(merged.begin(), merged.end(), data.records.data() + i * data.layout.recordLength);
        written();
        StampHeaderDate(data.header);
    });
}

void TableFile::Mark(Snapshot& data, std::size_t i, char flag) {
    WriteInPlace(data, i, [&] {
        if (!fileio::WriteAt(fd_, &flag, 1, RecordOffset(data.layout, i))) {
            Fail("Не удалось записать пометку записи № " + std::to_string(i + 1) + " в таблицу",
                 errno);
        }
        data.records[i * data.layout.recordLength] = flag;
        StampHeaderDate(data.header);
    });
}

// The header lock keeps other copies' appends out between reading the count and writing it
// back.
std::size_t TableFile::Append(Snapshot& data, const std::string& record, const Written& written) {
    std::size_t position = 0;
    bool reread = false;
    {
        fileio::RangeLock lock(fd_, F_WRLCK, 0, data.layout.headerLength);
        if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
        CheckStillTheFile("не записана");
        std::vector<std::uint8_t> onDisk = HeaderOnDisk(data.layout).header;
        position = dbf::ReadU32(onDisk.data() + dbf::kCountOffset);
        WriteAfterLast(data.layout, onDisk, record);
        reread = position != data.layout.recordCount;
        if (!reread) {
            data.records.insert(data.records.end(), record.begin(), record.end());
            std::copy_n(onDisk.data(), dbf::kCountOffset + 4, data.header.begin());
            data.layout.recordCount = position + 1;
        }
    }
    written();
    if (reread) data = Read(data);  // other copies appended meanwhile
    return position;
}

// Under the header lock: writes `record` after the records `onDisk` (the header as the file
// holds it) counts, then the count and date in `onDisk` and the file. A failed write puts back
// the bytes the record covered, the size and the old count.
void TableFile::WriteAfterLast(const dbf::Layout& layout, std::vector<std::uint8_t>& onDisk,
                               const std::string& record) {
    std::uint8_t* prefix = onDisk.data();
    std::uint8_t oldPrefix[dbf::kPrefixSize];
    std::copy_n(prefix, sizeof oldPrefix, oldPrefix);
    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint32_t fileCount = dbf::ReadU32(prefix + dbf::kCountOffset);
    const std::uint64_t offset = RecordOffset(layout, fileCount);
    if (offset > fileSize) {
        throw TableError("Файл " + Name() + " испорчен: записей по заголовку (" +
                         std::to_string(fileCount) + ") больше, чем в нём помещается");
    }
    if (fileCount == UINT32_MAX || offset + layout.recordLength + 1 > kMaxTableBytes) {
        throw TableError("В таблице " + Name() + " больше нет места для записей");
    }

    // The bytes the new record covers, put back when a write fails.
    std::string saved(std::min<std::uint64_t>(fileSize - offset, layout.recordLength + 1), 0);
    ReadExactly(saved.data(), saved.size(), offset);
    // A header write cut short may have changed part of the count: it goes back too.
    const auto fail = [&](int error) {
        fileio::WriteAt(fd_, oldPrefix, dbf::kCountOffset + 4, 0);
        fileio::WriteAt(fd_, saved.data(), saved.size(), offset);
        [[maybe_unused]] const int ignored =
            sys::Active().ftruncate(fd_, static_cast<off_t>(fileSize));
        Fail("Не удалось добавить запись в таблицу", error);
    };

    std::string tail = record;
    tail += static_cast<char>(dbf::kEndOfFile);
    if (!fileio::WriteAt(fd_, tail.data(), tail.size(), offset)) fail(errno);
    dbf::StampDate(prefix, std::time(nullptr));
    dbf::WriteU32(prefix + dbf::kCountOffset, fileCount + 1);
    if (!fileio::WriteAt(fd_, prefix, dbf::kCountOffset + 4, 0)) fail(errno);
}

void TableFile::Pack(Snapshot& data, const std::function<void(Snapshot&)>& keepLive) {
    CheckStillTheFile("не упакована");
    CheckSingleName();
    if (sys::Active().flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (NoLockSupport(error)) FailLock(error, TableBusy());
        RetakeSharedLock(data);
        if (error == EWOULDBLOCK) {
            throw TableError("Таблицу " + Name() +
                             " нельзя упаковать: она открыта в другой запущенной копии "
                             "программы. Закройте другую копию и повторите");
        }
        Fail("Не удалось получить таблицу в исключительное пользование", error);
    }
    try {
        WritePackedCopy(data, keepLive);
    } catch (const TableError& error) {
        RecoverFromFailedPack(data);
        throw TableError("Не удалось упаковать таблицу " + Name() + ": " + error.what() +
                         ". Прежний файл цел");
    } catch (...) {
        RecoverFromFailedPack(data);
        throw;
    }
    if (!fileio::SameFile(fd_, path_)) {
        // Another program put a file of its own in place meanwhile.
        try {
            CloseDescriptor();
            Attach();
            data = Read(data);
        } catch (const TableError& error) {
            CloseDescriptor();
            open_ = false;
            throw TableError("Таблица " + Name() +
                             " упакована, но не открылась снова: " + error.what());
        }
    }
}

// A pack replaces one name of the file: the others would keep the old table.
void TableFile::CheckSingleName() const {
    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
    // The file is regular: Open made sure of it.
    if (file_replace::CheckReplaceable(info) == file_replace::Unfit::OtherNames) {
        throw TableError("Таблицу " + Name() + " нельзя упаковать: у её файла есть другие " +
                         "имена (жёстких ссылок: " + std::to_string(info.st_nlink) +
                         "), а упакованная копия заменила бы только одно из них, и по " +
                         "остальным осталась бы прежняя таблица. Оставьте файлу одно имя " +
                         "и повторите");
    }
}

// The packed records were made in the memory of the table: it reads the file again.
void TableFile::RecoverFromFailedPack(Snapshot& data) {
    RetakeSharedLock(data);
    try {
        data = Read(data);
    } catch (...) {
        CloseDescriptor();
        open_ = false;
        throw;
    }
}

// Reads the table afresh into `data`, leaves there what `keepLive` keeps and writes it beside
// the file the path leads to, which the copy then replaces; the copy, open and locked shared
// before anyone else can see it, becomes the table's file.
void TableFile::WritePackedCopy(Snapshot& data, const std::function<void(Snapshot&)>& keepLive) {
    const dbf::Layout expected = data.layout;
    ReadLockedInto(data);
    if (!dbf::SameLayout(expected, data.layout)) throw TableError(ChangedByAnotherProgram());
    keepLive(data);

    struct stat info {};
    if (sys::Active().fstat(fd_, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
    std::error_code unresolved;
    const std::string target = file_replace::FileBehind(path_, unresolved);
    if (unresolved) Fail("Не удалось найти файл таблицы", unresolved.value());

    file_replace::NewFile out(target, kPackCopy, info.st_mode & 0777, file_replace::Unnamed::First,
                              openFile_);
    const auto fail = [&](const std::string& what, int error) {
        throw TableError(what + " " + Quoted(out.Name()) + ": " + SystemErrorText(error));
    };
    if (out.Fd() < 0) fail("не удалось создать временный файл", errno);
    KeepOwnerAndMode(out, info);
    const std::vector<std::uint8_t>& header = data.header;
    const std::size_t recordBytes = data.records.size();
    const char end = static_cast<char>(dbf::kEndOfFile);
    if (!fileio::WriteAt(out.Fd(), header.data(), header.size(), 0) ||
        !fileio::WriteAt(out.Fd(), data.records.data(), recordBytes, header.size()) ||
        !fileio::WriteAt(out.Fd(), &end, 1, header.size() + recordBytes)) {
        fail("не удалось записать временный файл", errno);
    }
    if (sys::Active().fsync(out.Fd()) != 0) {
        fail("не удалось сохранить на диск временный файл", errno);
    }
    if (sys::Active().flock(out.Fd(), LOCK_SH | LOCK_NB) != 0) {
        fail("не удалось заблокировать временный файл", errno);
    }
    if (!out.ReplaceTarget()) {
        throw TableError("не удалось заменить файл упакованной копией: " + SystemErrorText(errno));
    }
    file_replace::SyncFolderOf(target);

    CloseDescriptor();
    fd_ = out.Release();
}

}  // namespace course
