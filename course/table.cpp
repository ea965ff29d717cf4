#include "course/table.h"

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
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "course/dbf_format.h"
#include "course/file_io.h"
#include "course/number_text.h"
#include "course/record_memory.h"
#include "course/sys_error.h"
#include "file_replace/new_file.h"
#include "file_replace/replace.h"
#include "file_replace/system_calls.h"

namespace course {
namespace {

using namespace std::chrono_literals;
namespace sys = file_replace::sys;

// The new files beside the table: a pack's copy and a new table, before they take its name.
constexpr file_replace::SiblingNames kPackCopy{"", ".pack-", '-'};
constexpr file_replace::SiblingNames kNewTable{"", ".new-", '-'};

// Other copies hold a record or header lock only for the few writes of one post.
constexpr auto kLockPatience = 10s;
// A pack holds the file for itself only while it writes the packed copy.
constexpr auto kOpenPatience = 10s;
// Far beyond any course; the table is read whole into memory.
constexpr std::uint64_t kMaxTableBytes = 256u << 20;
// A file named as the table may be a FIFO or a device: opening must not wait on it.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
// Read beyond the size last seen, so that a record another copy is appending comes in whole
// with the header that counts it.
constexpr std::size_t kAppendRoom = 64u << 10;
// Between the reads of a copy without locks while another copy writes.
constexpr auto kLongestReadPause = 5ms;
// A network file system's client (sshfs, smbnetfs) may report a file's size as it was for a
// while after it grew, and reads end there: an append shows as a header counting more records
// than the file holds. FUSE asks for the size again after a second.
constexpr auto kStaleSizePatience = 3s;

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
    const auto le = [&](std::size_t at, int size) {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | data[at + static_cast<std::size_t>(i)];
        return value;
    };
    const std::uint64_t records = le(4, 4) * le(10, 2);
    return dbf::HeaderLengthOf(data) + records > bytes;
}

int OpenWithPosix(const std::string& path, int flags, unsigned mode) {
    return ::open(path.c_str(), flags, static_cast<mode_t>(mode));
}

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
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

// Writes a new empty course table and links it in as `path`; a table that another copy created
// meanwhile is kept. Readers never see a half-written file.
void CreateCourseTable(const OpenFunction& openFile, const std::string& path) {
    const auto fail = [&](int error) {
        throw TableError("Не удалось создать таблицу " + Quoted(path) + ": " +
                         SystemErrorText(error));
    };
    file_replace::NewFile file(path, kNewTable, 0666, file_replace::Unnamed::First, openFile);
    if (file.Fd() < 0) fail(errno);
    std::vector<std::uint8_t> content = dbf::BuildHeader(CourseFields(), std::time(nullptr));
    content.push_back(dbf::kEndOfFile);
    if (!fileio::WriteAt(file.Fd(), content.data(), content.size(), 0) ||
        sys::Active().fsync(file.Fd()) != 0) {
        fail(errno);
    }
    if (!file.LinkAsTarget() && errno != EEXIST) fail(errno);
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

using Records = std::vector<char, RecordMemory<char>>;

struct Snapshot {
    std::vector<std::uint8_t> header;
    dbf::Layout layout;
    Records records;
};

}  // namespace

const std::vector<FieldDef>& CourseFields() {
    static const std::vector<FieldDef> fields = {
        {"ABS_IND", 'N', 3, 0},     {"TEORY_LEV", 'N', 3, 0}, {"TEORY", 'C', 30, 0},
        {"TEORY_PATH", 'C', 70, 0}, {"LAB_LEV", 'N', 3, 0},   {"LAB", 'C', 30, 0},
        {"LAB_PATH", 'C', 70, 0},   {"STEND_LEV", 'N', 3, 0}, {"STEND", 'C', 30, 0},
        {"STEND_PATH", 'C', 70, 0}, {"DWNL_LEV", 'N', 3, 0},  {"DWNL", 'C', 30, 0},
        {"DWNL_PATH", 'C', 70, 0},
    };
    return fields;
}

struct Table::Impl {
    explicit Impl(OpenFunction open) : openFile(std::move(open)) {}

    OpenFunction openFile;
    std::string path;
    int fd = -1;
    bool readOnly = false;
    std::string readOnlyReason;
    bool singleWriter = false;
    std::optional<LocalLocks> localLocks;

    std::vector<std::uint8_t> header;
    dbf::Layout layout;
    Records records;

    TableState state = TableState::Closed;
    std::size_t recNo = 0;
    std::size_t recNoBeforeInsert = 0;
    bool bof = true;
    bool eof = true;
    std::string buffer;
    std::string original;

    std::size_t Count() const { return layout.recordCount; }
    std::size_t RecordLength() const { return layout.recordLength; }
    std::uint64_t RecordOffset(std::size_t i) const {
        return layout.headerLength + static_cast<std::uint64_t>(i) * layout.recordLength;
    }
    char* StoredRecord(std::size_t i) { return records.data() + i * RecordLength(); }
    std::string Name() const { return Quoted(path); }

    [[noreturn]] void Fail(const std::string& what, int error) const {
        throw TableError(what + " " + Name() + ": " + SystemErrorText(error));
    }
    // `busy` is the message for a lock that another copy kept past our patience.
    [[noreturn]] void FailLock(int error, const std::string& busy) const {
        if (error == EAGAIN) throw TableError(busy);
        if (NoLockSupport(error)) {
            throw NoLocksError("Изменение таблицы " + Name() +
                               " не записано: папка с ней не поддерживает блокировки файлов (" +
                               SystemErrorText(error) +
                               "), а без блокировок записать его безопасно нельзя");
        }
        Fail("Не удалось заблокировать таблицу", error);
    }
    std::string RecordBusy(std::size_t i) const {
        return "Запись № " + std::to_string(i + 1) + " таблицы " + Name() +
               " занята другой копией программы: повторите позже";
    }
    std::string TableBusy() const {
        return "Таблица " + Name() + " занята другой копией программы: повторите позже";
    }

    // Writes to a file that another program removed or replaced would be lost with it.
    // `notDone` says what did not happen: "не записана", "не упакована".
    void CheckStillTheFile(const char* notDone) const {
        struct stat info {};
        if (sys::Active().fstat(fd, &info) != 0) {
            throw TableError("Таблица " + Name() + " " + notDone + ": файл недоступен (" +
                             SystemErrorText(errno) +
                             "); если папка курса лежит на сервере, проверьте связь с ним");
        }
        if (!fileio::SameFile(fd, path)) {
            throw TableError("Таблица " + Name() + " " + notDone +
                             ": файл удалён или заменён другой программой");
        }
    }

    void CheckOpen() const {
        if (state == TableState::Closed) throw TableError("Таблица курса не открыта");
    }
    void CheckWritable() const {
        CheckOpen();
        if (readOnly) {
            throw TableError("Таблица " + Name() + " открыта только для чтения. " + readOnlyReason);
        }
    }

    int RequireField(const std::string& name) const {
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            if (EqualsIgnoringCase(layout.fields[i].name, name)) return static_cast<int>(i);
        }
        throw TableError("В таблице " + Name() + " нет поля " + Quoted(name));
    }
    void CheckFieldIndex(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= layout.fields.size()) {
            throw TableError("В таблице " + Name() + " нет поля № " + std::to_string(index + 1));
        }
    }

    // The bytes of record `i`; the record being edited or inserted reads from the buffer.
    std::string_view RecordBytes(std::size_t i) const {
        if ((state == TableState::Edit && i == recNo) ||
            (state == TableState::Insert && i == Count())) {
            return buffer;
        }
        if (i >= Count()) {
            throw TableError("В таблице " + Name() + " нет записи № " + std::to_string(i + 1));
        }
        return {records.data() + i * RecordLength(), RecordLength()};
    }
    // Empty on an empty table outside an insert.
    std::string_view CurrentBytes() const {
        if (state == TableState::Insert) return buffer;
        if (Count() == 0) return {};
        return RecordBytes(recNo);
    }
    std::size_t CurrentNumber() const { return state == TableState::Insert ? Count() : recNo; }

    std::string_view RawField(std::string_view record, int index) const {
        if (record.empty()) return {};
        const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
        std::string_view raw =
            record.substr(layout.offsets[static_cast<std::size_t>(index)], field.length);
        while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) {
            raw.remove_suffix(1);
        }
        if (field.type == 'N') {
            while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
        }
        return raw;
    }
    std::string FieldText(std::string_view record, int index) const {
        return codepage::ToUtf8(layout.codePage, RawField(record, index));
    }

    std::string EncodeField(int index, const std::string& text) const {
        const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
        if (field.type == 'N') return FormatNumberField(text, field);
        std::string bytes;
        try {
            bytes = codepage::FromUtf8(layout.codePage, text);
        } catch (const TextEncodingError& error) {
            throw TableError("Поле " + Quoted(field.name) + ": " + error.what());
        }
        if (bytes.size() > field.length) {
            throw TableError("Текст поля " + Quoted(field.name) +
                             " не помещается: поле вмещает знаков не больше " +
                             std::to_string(field.length) + ", а в тексте их " +
                             std::to_string(bytes.size()));
        }
        bytes.resize(field.length, ' ');
        return bytes;
    }

    std::string BlankRecord() const { return std::string(RecordLength(), ' '); }

    // Opens `path`. A copy that can write takes the shared lock, on the file that `path` names
    // once the lock is held (a pack in another copy may have renamed a new file over it
    // meanwhile); one that can only read takes none. Only Open makes a missing table: a table
    // gone while open (its share unmounted, the bare mount point left) is not made anew.
    void Attach(bool createMissing = false) {
        for (int attempt = 0;; ++attempt) {
            OpenDescriptor(createMissing);
            if (readOnly || ReadOnlyForLocalLocks()) return;
            if (!fileio::FlockWithin(fd, LOCK_SH, kOpenPatience)) {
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
            if (fileio::SameFile(fd, path) || attempt == 10) return;
            CloseDescriptor();
        }
    }

    void OpenDescriptor(bool createMissing) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            fd = openFile(path, O_RDWR | kOpenFlags, 0);
            if (fd >= 0) {
                readOnly = false;
                readOnlyReason.clear();
                CheckRegularFile();
                return;
            }
            const int writeError = errno;
            if (writeError == ENOENT) {
                if (!createMissing) throw TableError("Таблица курса " + Name() + " не найдена");
                CheckFolderTakesNewTable();
                CreateCourseTable(openFile, path);
                continue;
            }
            OpenForReading();
            readOnly = true;
            readOnlyReason = ReadOnlyReasonFor(writeError);
            return;
        }
        Fail("Не удалось открыть таблицу", ENOENT);
    }

    void OpenForReading() {
        fd = openFile(path, O_RDONLY | kOpenFlags, 0);
        if (fd < 0) {
            if (errno == ENOENT) throw TableError("Таблица курса " + Name() + " не найдена");
            Fail("Не удалось открыть таблицу", errno);
        }
        CheckRegularFile();
    }

    // A missing table is made anew only where a table can be written: a folder that is read
    // only (a share mounted so, an installed course) is left as it is.
    void CheckFolderTakesNewTable() const {
        const std::string folder = file_replace::FolderOf(path);
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) return;
        const int error = errno;
        std::string why;
        if (error == ENOENT || error == ENOTDIR) {
            why = "нет папки " + Quoted(folder);
        } else if (error == EROFS) {
            why = "папка " + Quoted(folder) +
                  " доступна только для чтения, и новая таблица в ней не создаётся";
        } else {
            why = "в папку " + Quoted(folder) + " нельзя записывать (" + SystemErrorText(error) +
                  "), и новая таблица в ней не создаётся";
        }
        throw TableError("Таблица курса " + Name() + " не найдена: " + why);
    }

    bool ReadOnlyForLocalLocks() {
        localLocks = LocalLocksAt(path);
        if (!localLocks || singleWriter) return false;
        readOnly = true;
        readOnlyReason = LocalLocksReason(*localLocks, file_replace::FolderOf(path));
        return true;
    }

    // The file system keeps no locks: the copy reads as one without the right to write does.
    void ReadOnlyForWantOfLocks() {
        readOnly = true;
        readOnlyReason = kNoLocksReason;
    }

    void CheckRegularFile() {
        struct stat info {};
        if (sys::Active().fstat(fd, &info) != 0) {
            const int error = errno;
            CloseDescriptor();
            Fail("Не удалось открыть таблицу", error);
        }
        if (S_ISDIR(info.st_mode)) {
            CloseDescriptor();
            Fail("Не удалось открыть таблицу", EISDIR);
        }
        if (!S_ISREG(info.st_mode)) {
            CloseDescriptor();
            throw TableError("Не удалось открыть таблицу: " + Name() +
                             " не является обычным файлом");
        }
        // Reads and writes of a regular file wait as usual.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }

    // With the shared lock held no copy is packing this file: what its copies left beside it,
    // and beside the file a link leads to, belongs to copies that are gone.
    void RemoveLeftovers() const {
        std::error_code error;
        const std::string behind = file_replace::FileBehind(path, error);
        file_replace::RemoveLeftovers(path, {kPackCopy, kNewTable});
        if (!behind.empty() && behind != path)
            file_replace::RemoveLeftovers(behind, {kPackCopy, kNewTable});
    }

    void CloseDescriptor() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // Back to the shared lock after the exclusive one was refused or given up. A refused
    // conversion drops the old lock, so this may even land on a file another copy packed.
    void RetakeSharedLock() {
        if (fileio::FlockWithin(fd, LOCK_SH, kOpenPatience) && fileio::SameFile(fd, path)) {
            return;
        }
        CloseDescriptor();
        Attach();
        Adopt(ReadSnapshot());
    }

    // The table as the file holds it now. A copy that can write reads under a lock that keeps
    // the writes of the other such copies out; one that only reads opens the path afresh, so
    // that it lands on the file a pack put in place, and checks its read instead.
    Snapshot ReadSnapshot() {
        if (readOnly) return ReadAfresh();
        Snapshot snapshot;
        ReadFile(snapshot.header, snapshot.layout, snapshot.records);
        return snapshot;
    }

    // As ReadSnapshot, into the memory the records take now, so that a pack reads a large
    // table without a second buffer of its size.
    void ReadSnapshotInPlace() { ReadFile(header, layout, records); }

    void ReadFile(std::vector<std::uint8_t>& headerOut, dbf::Layout& layoutOut,
                  Records& recordsOut) const {
        fileio::RangeLock lock(fd, F_RDLCK, 0, 0);
        if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
        ReadWhole(fd, headerOut, layoutOut, recordsOut);
    }

    Snapshot ReadAfresh() {
        CloseDescriptor();
        OpenForReading();
        try {
            Snapshot snapshot = ReadUnlocked(true);
            CloseDescriptor();
            return snapshot;
        } catch (...) {
            CloseDescriptor();
            throw;
        }
    }

    // Without a lock another copy may be writing a record while this one reads it, and may
    // even be held up halfway (a record across two pages). A read is taken once it finds what
    // was read before (`knownBefore`), or once the next read finds the same and, between the
    // two, no copy held a write lock: a write caught halfway holds its lock until done, so the
    // next read would differ. Testing for a lock takes none and holds up no one. A read that
    // comes out malformed counts only when the next one fails alike; one that ends before the
    // records its header counts is taken again from the path opened anew, for a few seconds.
    Snapshot ReadUnlocked(bool knownBefore) {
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
                ReadWhole(fd, now.header, now.layout, now.records);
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
                OpenForReading();
                writeSeen = true;
                last.reset();
                continue;
            } catch (const TableError& error) {
                if (!lastError.empty() && lastError == error.what()) throw;
                lastError = error.what();
                last.reset();
                continue;
            }
            if ((knownBefore && now.header == header && now.records == records) ||
                (last && !writeSeen && now.header == last->header &&
                 now.records == last->records)) {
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

    // Whether another copy holds a write lock on the file now. Where locks cannot be tested,
    // the reads alone decide.
    bool WriteUnderWay() const {
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        if (sys::Active().lock(fd, F_OFD_GETLK, &probe) != 0) return false;
        return probe.l_type != F_UNLCK;
    }

    // The whole file in one read: its header, layout and records (`recordsOut` takes the file
    // and keeps only the records). Header and layout are set only once read whole.
    void ReadWhole(int from, std::vector<std::uint8_t>& headerOut, dbf::Layout& layoutOut,
                   Records& recordsOut) const {
        struct stat info {};
        if (sys::Active().fstat(from, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);
        CheckSize(fileSize);
        recordsOut.clear();  // what it held is read over: a larger block is taken without a copy
        recordsOut.resize(fileSize + kAppendRoom);
        const ssize_t n =
            fileio::ReadFromStart(from, recordsOut.data(), recordsOut.size(), fileSize);
        if (n < 0 && (errno == EACCES || errno == EAGAIN) && readOnly) {
            throw ReadBlockedError("Таблица " + Name() +
                                   " не прочитана: её держит заблокированной другая копия");
        }
        if (n < 0) Fail("Не удалось прочитать таблицу", errno);
        const auto bytes = static_cast<std::size_t>(n);
        const auto* data = reinterpret_cast<const std::uint8_t*>(recordsOut.data());

        std::size_t headerBytes = std::min(bytes, dbf::kPrefixSize);
        if (headerBytes == dbf::kPrefixSize) {
            const std::size_t headerLength = dbf::HeaderLengthOf(data);
            if (headerLength > dbf::kPrefixSize && headerLength <= bytes) {
                headerBytes = headerLength;
            }
        }
        std::vector<std::uint8_t> headerRead(data, data + headerBytes);
        dbf::Layout layoutRead;
        try {
            layoutRead = dbf::ParseHeader(headerRead, bytes, path);
        } catch (const TableError& error) {
            if (readOnly && EndsBeforeItsRecords(data, bytes)) throw ShortReadError(error.what());
            throw;
        }
        const std::size_t recordBytes = layoutRead.recordCount * layoutRead.recordLength;
        std::memmove(recordsOut.data(), recordsOut.data() + layoutRead.headerLength, recordBytes);
        recordsOut.resize(recordBytes);
        headerOut = std::move(headerRead);
        layoutOut = std::move(layoutRead);
    }

    void CheckSize(std::uint64_t bytes) const {
        if (bytes > kMaxTableBytes) {
            throw TableError("Таблица " + Name() + " слишком велика для таблицы курса: " +
                             std::to_string(bytes >> 20) + " МБ, а допускается не больше " +
                             std::to_string(kMaxTableBytes >> 20) + " МБ");
        }
    }

    void ReadExactly(void* data, std::size_t size, std::uint64_t offset) const {
        const ssize_t n = fileio::ReadAt(fd, data, size, offset);
        if (n < 0) Fail("Не удалось прочитать таблицу", errno);
        if (static_cast<std::size_t>(n) != size) {
            throw TableError("Не удалось прочитать таблицу " + Name() +
                             ": файл оказался короче, чем записано в его заголовке");
        }
    }

    void Adopt(Snapshot&& snapshot) {
        header = std::move(snapshot.header);
        layout = std::move(snapshot.layout);
        records = std::move(snapshot.records);
    }

    void SetPosition(std::size_t position) {
        recNo = Count() == 0 ? 0 : std::min(position, Count() - 1);
        bof = eof = Count() == 0;
    }

    // What moving away from a record being edited does: post it when modified, else drop it.
    void Settle() {
        if (state != TableState::Edit && state != TableState::Insert) return;
        if (buffer != original) {
            Post();
        } else {
            Cancel();
        }
    }

    void Post() {
        if (state == TableState::Edit) {
            PostInPlace();
        } else {
            PostAtEnd();
        }
        buffer.clear();
        original.clear();
    }

    // Refusal of a write into a file that another program has written another table over.
    std::string ChangedByAnotherProgram() const {
        return "Таблица " + Name() +
               " изменена другой программой: поля в файле уже не те, что были при открытии. "
               "Изменение не записано: отмените его и откройте таблицу заново (кнопка "
               "«Обновить данные»)";
    }

    // Reads the header as the file holds it now, under a lock on it that the caller holds, and
    // refuses when its fields are not those of `expected`. Returns the header read.
    Snapshot HeaderOnDisk(const dbf::Layout& expected) const {
        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
        Snapshot now;
        now.header.resize(expected.headerLength);
        const ssize_t n = fileio::ReadAt(fd, now.header.data(), now.header.size(), 0);
        if (n < 0) Fail("Не удалось прочитать таблицу", errno);
        bool same = static_cast<std::size_t>(n) == now.header.size() &&
                    dbf::HeaderLengthOf(now.header.data()) == expected.headerLength;
        if (same) {
            try {
                now.layout =
                    dbf::ParseHeader(now.header, static_cast<std::uint64_t>(info.st_size), path);
                same = dbf::SameLayout(expected, now.layout);
            } catch (const TableError&) {
                same = false;
            }
        }
        if (!same) throw TableError(ChangedByAnotherProgram());
        return now;
    }

    // Runs `write` on record `i` in place, under the header lock (the date of last update
    // changes too) and the record lock, once the file is known to be this table still. A record
    // count that changed underneath is taken in first, as Refresh does.
    template <typename Write>
    void WriteInPlace(std::size_t i, Write write) {
        const dbf::Layout expected = layout;
        for (int attempt = 0;; ++attempt) {
            {
                fileio::RangeLock headerLock(fd, F_WRLCK, 0, layout.headerLength);
                if (!headerLock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
                fileio::RangeLock recordLock(fd, F_WRLCK, RecordOffset(i), RecordLength());
                if (!recordLock.Acquire(kLockPatience)) FailLock(errno, RecordBusy(i));
                CheckStillTheFile("не записана");
                const std::size_t count = HeaderOnDisk(expected).layout.recordCount;
                if (i >= count) {
                    throw TableError("Записи № " + std::to_string(i + 1) + " в таблице " + Name() +
                                     " больше нет: таблицу изменила другая программа");
                }
                if (count == Count() || attempt == 3) {
                    write();
                    return;
                }
            }
            Snapshot fresh = ReadSnapshot();
            if (!dbf::SameLayout(fresh.layout, expected)) {
                throw TableError(ChangedByAnotherProgram());
            }
            Adopt(std::move(fresh));
        }
    }

    // Under the locks of WriteInPlace, once the record is written.
    void StampHeaderDate() {
        dbf::StampDate(header.data(), std::time(nullptr));
        if (!fileio::WriteAt(fd, header.data() + dbf::kDateOffset, 3, dbf::kDateOffset)) {
            Fail("Не удалось записать дату изменения в таблицу", errno);
        }
    }

    // The record to write in place of `current`, the record as the file holds it now: `current`
    // with the fields this edit changed. When another copy changed one of those fields too
    // since the edit began, the post is refused, and the edit goes on from `current` with this
    // copy's values, so that posting once more writes them over the other copy's.
    std::string Merge(const std::string& current) {
        std::string merged = current;
        std::string clashes;
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            const std::size_t at = layout.offsets[f];
            const std::size_t length = layout.fields[f].length;
            if (buffer.compare(at, length, original, at, length) == 0) continue;
            if (current.compare(at, length, original, at, length) != 0 &&
                current.compare(at, length, buffer, at, length) != 0) {
                clashes += (clashes.empty() ? "" : ", ") + Quoted(layout.fields[f].name) +
                           " (теперь там " + Quoted(FieldText(current, static_cast<int>(f))) + ")";
            }
            merged.replace(at, length, buffer, at, length);
        }
        if (!clashes.empty()) {
            original = current;
            buffer = merged;
            throw TableError("Запись № " + std::to_string(recNo + 1) + " таблицы " + Name() +
                             " изменила другая копия программы, пока шла эта правка: " +
                             (clashes.find("), «") == std::string::npos ? "поле " : "поля ") +
                             clashes +
                             ". Правка не записана и осталась в таблице: сохраните её ещё раз, "
                             "чтобы записать поверх, или отмените");
        }
        return merged;
    }

    // Writes the fields this edit changed; the others keep what the file holds now.
    void PostInPlace() {
        WriteInPlace(recNo, [&] {
            std::string current(RecordLength(), 0);
            ReadExactly(current.data(), current.size(), RecordOffset(recNo));
            const std::string merged = Merge(current);
            if (!fileio::WriteAt(fd, merged.data(), merged.size(), RecordOffset(recNo))) {
                const int error = errno;
                // Put back, so the record is never half old, half new.
                fileio::WriteAt(fd, current.data(), current.size(), RecordOffset(recNo));
                Fail("Не удалось записать запись № " + std::to_string(recNo + 1) + " в таблицу",
                     error);
            }
            std::copy(merged.begin(), merged.end(), StoredRecord(recNo));
            state = TableState::Browse;
            StampHeaderDate();
        });
    }

    // Appends the buffer after the last record the file holds now: the header lock keeps
    // other copies' appends out between reading the count and writing it back.
    void PostAtEnd() {
        std::size_t position = 0;
        bool reread = false;
        {
            fileio::RangeLock lock(fd, F_WRLCK, 0, layout.headerLength);
            if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
            CheckStillTheFile("не записана");
            std::vector<std::uint8_t> onDisk = HeaderOnDisk(layout).header;
            std::uint8_t* prefix = onDisk.data();
            std::uint8_t oldPrefix[dbf::kPrefixSize];
            std::copy_n(prefix, sizeof oldPrefix, oldPrefix);
            struct stat info {};
            if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
            const auto fileSize = static_cast<std::uint64_t>(info.st_size);
            const std::uint32_t fileCount = dbf::ReadU32(prefix + dbf::kCountOffset);
            const std::uint64_t offset = RecordOffset(fileCount);
            if (offset > fileSize) {
                throw TableError("Файл " + Name() + " испорчен: записей по заголовку (" +
                                 std::to_string(fileCount) + ") больше, чем в нём помещается");
            }
            if (fileCount == UINT32_MAX || offset + RecordLength() + 1 > kMaxTableBytes) {
                throw TableError("В таблице " + Name() + " больше нет места для записей");
            }

            // The bytes the new record covers, put back when a write fails.
            std::string saved(std::min<std::uint64_t>(fileSize - offset, RecordLength() + 1), 0);
            ReadExactly(saved.data(), saved.size(), offset);
            // A header write cut short may have changed part of the count: it goes back too.
            const auto restore = [&] {
                fileio::WriteAt(fd, oldPrefix, dbf::kCountOffset + 4, 0);
                fileio::WriteAt(fd, saved.data(), saved.size(), offset);
                [[maybe_unused]] const int ignored =
                    sys::Active().ftruncate(fd, static_cast<off_t>(fileSize));
            };

            std::string tail = buffer;
            tail += static_cast<char>(dbf::kEndOfFile);
            if (!fileio::WriteAt(fd, tail.data(), tail.size(), offset)) {
                const int error = errno;
                restore();
                Fail("Не удалось добавить запись в таблицу", error);
            }
            dbf::StampDate(prefix, std::time(nullptr));
            dbf::WriteU32(prefix + dbf::kCountOffset, fileCount + 1);
            if (!fileio::WriteAt(fd, prefix, dbf::kCountOffset + 4, 0)) {
                const int error = errno;
                restore();
                Fail("Не удалось добавить запись в таблицу", error);
            }
            position = fileCount;
            reread = fileCount != Count();
            if (!reread) {
                records.insert(records.end(), buffer.begin(), buffer.end());
                std::copy_n(prefix, dbf::kCountOffset + 4, header.begin());
                layout.recordCount = fileCount + 1;
            }
        }
        state = TableState::Browse;
        if (reread) Adopt(ReadSnapshot());  // other copies appended meanwhile
        recNo = position;
        bof = eof = false;
    }

    void Cancel() {
        if (state == TableState::Insert) recNo = recNoBeforeInsert;
        if (state == TableState::Edit || state == TableState::Insert) state = TableState::Browse;
        buffer.clear();
        original.clear();
    }

    void Pack() {
        CheckStillTheFile("не упакована");
        CheckSingleName();
        if (sys::Active().flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (NoLockSupport(error)) FailLock(error, TableBusy());
            RetakeSharedLock();
            if (error == EWOULDBLOCK) {
                throw TableError("Таблицу " + Name() +
                                 " нельзя упаковать: она открыта в другой запущенной копии "
                                 "программы. Закройте другую копию и повторите");
            }
            Fail("Не удалось получить таблицу в исключительное пользование", error);
        }
        std::size_t position = 0;
        try {
            position = WritePackedCopy();
        } catch (const TableError& error) {
            RecoverFromFailedPack();
            throw TableError("Не удалось упаковать таблицу " + Name() + ": " + error.what() +
                             ". Прежний файл цел");
        } catch (...) {
            RecoverFromFailedPack();
            throw;
        }
        if (!fileio::SameFile(fd, path)) {
            // Another program put a file of its own in place meanwhile.
            try {
                CloseDescriptor();
                Attach();
                Adopt(ReadSnapshot());
            } catch (const TableError& error) {
                CloseDescriptor();
                state = TableState::Closed;
                throw TableError("Таблица " + Name() +
                                 " упакована, но не открылась снова: " + error.what());
            }
        }
        SetPosition(position);
    }

    // A pack replaces one name of the file: the others would keep the old table.
    void CheckSingleName() const {
        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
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
    void RecoverFromFailedPack() {
        RetakeSharedLock();
        try {
            Adopt(ReadSnapshot());
        } catch (...) {
            CloseDescriptor();
            state = TableState::Closed;
            throw;
        }
    }

    // Reads the table afresh, leaves its live records in memory and writes them beside the
    // file the path leads to, which the copy then replaces; the copy, open and locked shared
    // before anyone else can see it, becomes the table's file. Returns where the current record,
    // or the next one kept, lands.
    std::size_t WritePackedCopy() {
        const dbf::Layout expected = layout;
        ReadSnapshotInPlace();
        if (!dbf::SameLayout(expected, layout)) throw TableError(ChangedByAnotherProgram());

        const std::size_t length = RecordLength();
        char* base = records.data();
        std::size_t keptCount = 0;
        std::size_t position = 0;
        for (std::size_t i = 0; i < Count(); ++i) {
            const char* record = base + i * length;
            if (record[0] == dbf::kDeletedFlag) continue;
            if (i < recNo) ++position;
            if (keptCount != i) std::memmove(base + keptCount * length, record, length);
            ++keptCount;
        }
        const std::size_t keptBytes = keptCount * length;

        std::vector<std::uint8_t> packedHeader = header;
        dbf::StampDate(packedHeader.data(), std::time(nullptr));
        dbf::WriteU32(packedHeader.data() + dbf::kCountOffset,
                      static_cast<std::uint32_t>(keptCount));

        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
        std::error_code unresolved;
        const std::string target = file_replace::FileBehind(path, unresolved);
        if (unresolved) Fail("Не удалось найти файл таблицы", unresolved.value());

        file_replace::NewFile out(target, kPackCopy, info.st_mode & 0777,
                                  file_replace::Unnamed::First, openFile);
        const auto fail = [&](const std::string& what, int error) {
            throw TableError(what + " " + Quoted(out.Name()) + ": " + SystemErrorText(error));
        };
        if (out.Fd() < 0) fail("не удалось создать временный файл", errno);
        KeepOwnerAndMode(out, info);
        const char end = static_cast<char>(dbf::kEndOfFile);
        if (!fileio::WriteAt(out.Fd(), packedHeader.data(), packedHeader.size(), 0) ||
            !fileio::WriteAt(out.Fd(), base, keptBytes, packedHeader.size()) ||
            !fileio::WriteAt(out.Fd(), &end, 1, packedHeader.size() + keptBytes)) {
            fail("не удалось записать временный файл", errno);
        }
        if (sys::Active().fsync(out.Fd()) != 0) {
            fail("не удалось сохранить на диск временный файл", errno);
        }
        if (sys::Active().flock(out.Fd(), LOCK_SH | LOCK_NB) != 0) {
            fail("не удалось заблокировать временный файл", errno);
        }
        if (!out.ReplaceTarget()) {
            throw TableError("не удалось заменить файл упакованной копией: " +
                             SystemErrorText(errno));
        }
        file_replace::SyncFolderOf(target);

        CloseDescriptor();
        fd = out.Release();
        records.resize(keptBytes);
        header = std::move(packedHeader);
        layout.recordCount = keptCount;
        return position;
    }
};

Table::Table() : Table(OpenWithPosix) {}

Table::Table(OpenFunction openFile) : impl_(std::make_unique<Impl>(std::move(openFile))) {}

Table::~Table() { Close(); }

void Table::Open(const std::string& path) {
    Close();
    Impl& d = *impl_;
    d.path = path;
    d.Attach(true);
    try {
        if (!d.readOnly) {
            d.RemoveLeftovers();
            try {
                d.Adopt(d.ReadSnapshot());
            } catch (const NoLocksError&) {
                d.ReadOnlyForWantOfLocks();
            }
        }
        if (d.readOnly) {
            d.Adopt(d.ReadUnlocked(false));
            d.CloseDescriptor();  // each later read opens the path afresh
        }
    } catch (...) {
        d.CloseDescriptor();
        throw;
    }
    d.state = TableState::Browse;
    d.SetPosition(0);
}

void Table::Close() {
    Impl& d = *impl_;
    d.CloseDescriptor();
    d.state = TableState::Closed;
    d.readOnly = false;
    d.readOnlyReason.clear();
    d.localLocks.reset();
    d.header.clear();
    d.layout = {};
    d.records.clear();
    d.buffer.clear();
    d.original.clear();
    d.SetPosition(0);
}

bool Table::IsOpen() const { return impl_->state != TableState::Closed; }
bool Table::ReadOnly() const { return impl_->readOnly; }
const std::string& Table::ReadOnlyReason() const { return impl_->readOnlyReason; }
void Table::SetSingleWriter(bool singleWriter) { impl_->singleWriter = singleWriter; }
const std::optional<LocalLocks>& Table::LocksStayLocal() const { return impl_->localLocks; }
const std::string& Table::Path() const { return impl_->path; }
const std::vector<FieldDef>& Table::Fields() const { return impl_->layout.fields; }

int Table::FieldIndex(const std::string& name) const {
    const auto& fields = impl_->layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (EqualsIgnoringCase(fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

std::size_t Table::RecordCount() const { return impl_->Count(); }
std::size_t Table::RecNo() const { return impl_->CurrentNumber(); }

void Table::First() {
    impl_->CheckOpen();
    impl_->Settle();
    impl_->SetPosition(0);
    impl_->bof = true;
}

void Table::Next() {
    Impl& d = *impl_;
    d.CheckOpen();
    d.Settle();
    if (d.recNo + 1 < d.Count()) {
        ++d.recNo;
        d.eof = false;
    } else {
        d.eof = true;
    }
    d.bof = d.Count() == 0;
}

void Table::Prior() {
    Impl& d = *impl_;
    d.CheckOpen();
    d.Settle();
    if (d.recNo > 0) {
        --d.recNo;
        d.bof = false;
    } else {
        d.bof = true;
    }
    d.eof = d.Count() == 0;
}

void Table::Last() {
    Impl& d = *impl_;
    d.CheckOpen();
    d.Settle();
    d.SetPosition(d.Count());
    d.eof = true;
}

void Table::Go(std::size_t recNo) {
    Impl& d = *impl_;
    d.CheckOpen();
    if (recNo >= d.Count()) {
        throw TableError("В таблице " + d.Name() + " нет записи № " + std::to_string(recNo + 1));
    }
    d.Settle();
    d.recNo = recNo;
    d.bof = d.eof = false;
}

bool Table::Eof() const { return impl_->eof; }
bool Table::Bof() const { return impl_->bof; }

std::string Table::AsString(const std::string& field) const {
    impl_->CheckOpen();
    return impl_->FieldText(impl_->CurrentBytes(), impl_->RequireField(field));
}

std::string Table::AsString(int fieldIndex) const {
    impl_->CheckOpen();
    impl_->CheckFieldIndex(fieldIndex);
    return impl_->FieldText(impl_->CurrentBytes(), fieldIndex);
}

std::string Table::AsString(std::size_t recNo, int fieldIndex) const {
    impl_->CheckOpen();
    impl_->CheckFieldIndex(fieldIndex);
    return impl_->FieldText(impl_->RecordBytes(recNo), fieldIndex);
}

long Table::AsInteger(const std::string& field) const {
    const Impl& d = *impl_;
    d.CheckOpen();
    const int index = d.RequireField(field);
    const std::string_view raw = d.RawField(d.CurrentBytes(), index);
    const std::optional<long> value = ParseIntegerText(raw);
    if (!value) {
        throw TableError("В записи № " + std::to_string(d.CurrentNumber() + 1) + " таблицы " +
                         d.Name() + " в поле " + Quoted(d.layout.fields[index].name) +
                         " не целое число: " + Quoted(codepage::ToUtf8(d.layout.codePage, raw)));
    }
    return *value;
}

std::optional<std::string> Table::Lookup(const std::string& keyField, long key,
                                         const std::string& resultField) const {
    const Impl& d = *impl_;
    d.CheckOpen();
    const int keyIndex = d.RequireField(keyField);
    const int resultIndex = d.RequireField(resultField);
    for (std::size_t i = 0; i < d.Count(); ++i) {
        const std::string_view record = d.RecordBytes(i);
        if (ParseIntegerText(d.RawField(record, keyIndex)) == key) {
            return d.FieldText(record, resultIndex);
        }
    }
    return std::nullopt;
}

bool Table::Deleted() const {
    const std::string_view record = impl_->CurrentBytes();
    return !record.empty() && record[0] == dbf::kDeletedFlag;
}

bool Table::Deleted(std::size_t recNo) const {
    impl_->CheckOpen();
    return impl_->RecordBytes(recNo)[0] == dbf::kDeletedFlag;
}

TableState Table::State() const { return impl_->state; }

bool Table::Modified() const {
    const Impl& d = *impl_;
    return (d.state == TableState::Edit || d.state == TableState::Insert) && d.buffer != d.original;
}

void Table::Edit() {
    Impl& d = *impl_;
    d.CheckWritable();
    if (d.state != TableState::Browse) return;
    if (d.Count() == 0) {
        Append();
        return;
    }
    // Edit what the file holds now: another copy may have posted this record.
    std::string fresh(d.RecordLength(), 0);
    {
        fileio::RangeLock lock(d.fd, F_RDLCK, d.RecordOffset(d.recNo), d.RecordLength());
        if (!lock.Acquire(kLockPatience)) {
            d.FailLock(errno, d.RecordBusy(d.recNo));
        }
        d.ReadExactly(fresh.data(), fresh.size(), d.RecordOffset(d.recNo));
    }
    std::copy(fresh.begin(), fresh.end(), d.StoredRecord(d.recNo));
    d.buffer = d.original = fresh;
    d.state = TableState::Edit;
}

void Table::Append() {
    Impl& d = *impl_;
    d.CheckWritable();
    d.Settle();
    d.recNoBeforeInsert = d.recNo;
    d.buffer = d.original = d.BlankRecord();
    d.state = TableState::Insert;
    d.bof = d.eof = false;
}

void Table::SetField(int fieldIndex, const std::string& text) {
    Impl& d = *impl_;
    d.CheckWritable();
    if (d.state != TableState::Edit && d.state != TableState::Insert) {
        throw TableError("Запись таблицы " + d.Name() + " не в режиме правки");
    }
    d.CheckFieldIndex(fieldIndex);
    const std::string bytes = d.EncodeField(fieldIndex, text);
    std::copy(bytes.begin(), bytes.end(),
              d.buffer.begin() + static_cast<std::ptrdiff_t>(
                                     d.layout.offsets[static_cast<std::size_t>(fieldIndex)]));
}

void Table::SetField(const std::string& field, const std::string& text) {
    impl_->CheckWritable();
    SetField(impl_->RequireField(field), text);
}

void Table::Post() {
    Impl& d = *impl_;
    d.CheckWritable();
    if (d.state != TableState::Edit && d.state != TableState::Insert) {
        throw TableError("Запись таблицы " + d.Name() + " не в режиме правки: сохранять нечего");
    }
    d.Post();
}

void Table::Cancel() { impl_->Cancel(); }

void Table::SetDeleted(bool deleted) {
    Impl& d = *impl_;
    d.CheckWritable();
    if (d.state == TableState::Insert) {
        d.Cancel();
        return;
    }
    d.Settle();
    if (d.Count() == 0) throw TableError("В таблице " + d.Name() + " нет записей");
    const char flag = deleted ? dbf::kDeletedFlag : dbf::kLiveFlag;
    if (*d.StoredRecord(d.recNo) == flag) return;
    d.WriteInPlace(d.recNo, [&] {
        if (!fileio::WriteAt(d.fd, &flag, 1, d.RecordOffset(d.recNo))) {
            d.Fail("Не удалось записать пометку записи № " + std::to_string(d.recNo + 1) +
                       " в таблицу",
                   errno);
        }
        *d.StoredRecord(d.recNo) = flag;
        d.StampHeaderDate();
    });
}

void Table::Pack() {
    impl_->CheckWritable();
    impl_->Settle();
    impl_->Pack();
}

void Table::Refresh() {
    Impl& d = *impl_;
    d.CheckOpen();
    d.Settle();
    d.Adopt(d.ReadSnapshot());
    d.SetPosition(d.recNo);
}

}  // namespace course
