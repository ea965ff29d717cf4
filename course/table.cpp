#include "course/table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include "course/cp866.h"
#include "course/dbf_format.h"
#include "course/file_io.h"
#include "course/number_text.h"
#include "course/sys_error.h"

namespace course {
namespace {

using namespace std::chrono_literals;

// Other copies hold a record or header lock only for the few writes of one post.
constexpr auto kLockPatience = 10s;
// A pack holds the file for itself only while it writes the packed copy.
constexpr auto kOpenPatience = 10s;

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

// A fresh name beside `path` for a file that is written whole and then renamed into place.
std::string SiblingName(const std::string& path, const char* purpose) {
    static std::atomic<unsigned> counter{0};
    return path + purpose + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

int CreateSibling(const OpenFunction& openFile, const std::string& path, const char* purpose,
                  unsigned mode, std::string& name) {
    for (int attempt = 0;; ++attempt) {
        name = SiblingName(path, purpose);
        const int fd = openFile(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
    }
}

// Writes a new empty course table and links it in as `path`; a table that another copy created
// meanwhile is kept. Readers never see a half-written file.
void CreateCourseTable(const OpenFunction& openFile, const std::string& path) {
    const auto fail = [&](int error) {
        throw TableError("Не удалось создать таблицу " + Quoted(path) + ": " +
                         SystemErrorText(error));
    };
    std::string temp;
    const int fd = CreateSibling(openFile, path, ".new-", 0666, temp);
    if (fd < 0) fail(errno);
    std::vector<std::uint8_t> content = dbf::BuildHeader(CourseFields(), std::time(nullptr));
    content.push_back(dbf::kEndOfFile);
    bool written = fileio::WriteAt(fd, content.data(), content.size(), 0) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        fail(error);
    }
    if (::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST) {
        ::unlink(temp.c_str());
        return;
    }
    // A file system without hard links.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        fail(error);
    }
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct Snapshot {
    std::vector<std::uint8_t> header;
    dbf::Layout layout;
    std::vector<char> records;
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

    std::vector<std::uint8_t> header;
    dbf::Layout layout;
    std::vector<char> records;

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
        Fail("Не удалось заблокировать таблицу", error);
    }
    std::string RecordBusy(std::size_t i) const {
        return "Запись № " + std::to_string(i + 1) + " таблицы " + Name() +
               " занята другой копией программы: повторите позже";
    }
    std::string TableBusy() const {
        return "Таблица " + Name() + " занята другой копией программы: повторите позже";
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
        return cp866::ToUtf8(RawField(record, index));
    }

    std::string EncodeField(int index, const std::string& text) const {
        const FieldDef& field = layout.fields[static_cast<std::size_t>(index)];
        if (field.type == 'N') return FormatNumberField(text, field);
        std::string bytes;
        try {
            bytes = cp866::FromUtf8(text);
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

    // Opens `path` and takes the shared lock, on the file that `path` names once the lock is
    // held (a pack in another copy may have renamed a new file over it meanwhile).
    void Attach() {
        for (int attempt = 0;; ++attempt) {
            OpenDescriptor();
            if (!fileio::FlockWithin(fd, LOCK_SH, kOpenPatience)) {
                const int error = errno;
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

    void OpenDescriptor() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            fd = openFile(path, O_RDWR | O_CLOEXEC, 0);
            if (fd >= 0) {
                readOnly = false;
                readOnlyReason.clear();
                CheckRegularFile();
                return;
            }
            const int writeError = errno;
            if (writeError == ENOENT) {
                CreateCourseTable(openFile, path);
                continue;
            }
            fd = openFile(path, O_RDONLY | O_CLOEXEC, 0);
            if (fd < 0) Fail("Не удалось открыть таблицу", errno);
            readOnly = true;
            readOnlyReason = ReadOnlyReasonFor(writeError);
            CheckRegularFile();
            return;
        }
        Fail("Не удалось открыть таблицу", ENOENT);
    }

    void CheckRegularFile() {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const int error = errno;
            CloseDescriptor();
            Fail("Не удалось открыть таблицу", error);
        }
        if (!S_ISREG(info.st_mode)) {
            CloseDescriptor();
            Fail("Не удалось открыть таблицу", S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        }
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

    Snapshot ReadSnapshot() const {
        fileio::RangeLock lock(fd, F_RDLCK, 0, 0);
        if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);

        Snapshot snapshot;
        snapshot.header.resize(std::min<std::uint64_t>(fileSize, dbf::kPrefixSize));
        ReadExactly(snapshot.header.data(), snapshot.header.size(), 0);
        if (snapshot.header.size() == dbf::kPrefixSize) {
            const std::size_t headerLength = dbf::HeaderLengthOf(snapshot.header.data());
            if (headerLength > dbf::kPrefixSize && headerLength <= fileSize) {
                snapshot.header.resize(headerLength);
                ReadExactly(snapshot.header.data() + dbf::kPrefixSize,
                            headerLength - dbf::kPrefixSize, dbf::kPrefixSize);
            }
        }
        snapshot.layout = dbf::ParseHeader(snapshot.header, fileSize, path);
        snapshot.records.resize(snapshot.layout.recordCount * snapshot.layout.recordLength);
        ReadExactly(snapshot.records.data(), snapshot.records.size(), snapshot.layout.headerLength);
        return snapshot;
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

    void PostInPlace() {
        {
            fileio::RangeLock lock(fd, F_WRLCK, RecordOffset(recNo), RecordLength());
            if (!lock.Acquire(kLockPatience)) {
                FailLock(errno, RecordBusy(recNo));
            }
            if (!fileio::WriteAt(fd, buffer.data(), buffer.size(), RecordOffset(recNo))) {
                Fail("Не удалось записать запись № " + std::to_string(recNo + 1) + " в таблицу",
                     errno);
            }
        }
        std::copy(buffer.begin(), buffer.end(), StoredRecord(recNo));
        state = TableState::Browse;
        StampHeaderDate();
    }

    // Appends the buffer after the last record the file holds now: the header lock keeps
    // other copies' appends out between reading the count and writing it back.
    void PostAtEnd() {
        std::size_t position = 0;
        bool reread = false;
        {
            fileio::RangeLock lock(fd, F_WRLCK, 0, layout.headerLength);
            if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
            std::uint8_t prefix[dbf::kPrefixSize];
            ReadExactly(prefix, sizeof prefix, 0);
            struct stat info {};
            if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
            const auto fileSize = static_cast<std::uint64_t>(info.st_size);
            const std::uint32_t fileCount = dbf::ReadU32(prefix + dbf::kCountOffset);
            const std::uint64_t offset = RecordOffset(fileCount);
            if (offset > fileSize) {
                throw TableError("Файл " + Name() + " испорчен: записей по заголовку (" +
                                 std::to_string(fileCount) + ") больше, чем в нём помещается");
            }
            if (fileCount == UINT32_MAX) {
                throw TableError("В таблице " + Name() + " больше нет места для записей");
            }

            // The bytes the new record covers, put back when a write fails.
            std::string saved(std::min<std::uint64_t>(fileSize - offset, RecordLength() + 1), 0);
            ReadExactly(saved.data(), saved.size(), offset);
            const auto restore = [&] {
                fileio::WriteAt(fd, saved.data(), saved.size(), offset);
                [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(fileSize));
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

    void StampHeaderDate() {
        fileio::RangeLock lock(fd, F_WRLCK, 0, layout.headerLength);
        if (!lock.Acquire(kLockPatience)) FailLock(errno, TableBusy());
        dbf::StampDate(header.data(), std::time(nullptr));
        if (!fileio::WriteAt(fd, header.data() + dbf::kDateOffset, 3, dbf::kDateOffset)) {
            Fail("Не удалось записать дату изменения в таблицу", errno);
        }
    }

    void Cancel() {
        if (state == TableState::Insert) recNo = recNoBeforeInsert;
        if (state == TableState::Edit || state == TableState::Insert) state = TableState::Browse;
        buffer.clear();
        original.clear();
    }

    void Pack() {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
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
            Adopt(ReadSnapshot());
            position = WritePackedCopy();
        } catch (const TableError& error) {
            RetakeSharedLock();
            throw TableError("Не удалось упаковать таблицу " + Name() + ": " + error.what() +
                             ". Прежний файл цел");
        } catch (...) {
            RetakeSharedLock();
            throw;
        }
        const int packedAway = fd;
        fd = -1;
        try {
            Attach();
            ::close(packedAway);
            Adopt(ReadSnapshot());
        } catch (const TableError& error) {
            ::close(packedAway);
            CloseDescriptor();
            state = TableState::Closed;
            throw TableError("Таблица " + Name() +
                             " упакована, но не открылась снова: " + error.what());
        }
        SetPosition(position);
    }

    // Writes the live records beside the table and renames the copy over it. Returns where the
    // current record, or the next one kept, lands.
    std::size_t WritePackedCopy() {
        std::vector<char> kept;
        kept.reserve(records.size());
        std::size_t position = 0;
        for (std::size_t i = 0; i < Count(); ++i) {
            const char* record = StoredRecord(i);
            if (record[0] == dbf::kDeletedFlag) continue;
            if (i < recNo) ++position;
            kept.insert(kept.end(), record, record + RecordLength());
        }
        const std::size_t keptCount = kept.size() / RecordLength();

        std::vector<std::uint8_t> packedHeader = header;
        dbf::StampDate(packedHeader.data(), std::time(nullptr));
        dbf::WriteU32(packedHeader.data() + dbf::kCountOffset,
                      static_cast<std::uint32_t>(keptCount));
        packedHeader[dbf::kLanguageOffset] = dbf::kLanguageCp866;

        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail("Не удалось прочитать таблицу", errno);
        std::string temp;
        const int out = CreateSibling(openFile, path, ".pack-", info.st_mode & 0777, temp);
        if (out < 0) {
            throw TableError("не удалось создать временный файл " + Quoted(temp) + ": " +
                             SystemErrorText(errno));
        }
        const auto abandon = [&](const std::string& what, int error) {
            ::close(out);
            ::unlink(temp.c_str());
            throw TableError(what + " " + Quoted(temp) + ": " + SystemErrorText(error));
        };
        struct stat outInfo {};
        if (::fstat(out, &outInfo) == 0 && S_ISREG(outInfo.st_mode)) {
            ::fchmod(out, info.st_mode & 07777);  // keep the mode the umask would cut
        }
        const char end = static_cast<char>(dbf::kEndOfFile);
        if (!fileio::WriteAt(out, packedHeader.data(), packedHeader.size(), 0) ||
            !fileio::WriteAt(out, kept.data(), kept.size(), packedHeader.size()) ||
            !fileio::WriteAt(out, &end, 1, packedHeader.size() + kept.size())) {
            abandon("не удалось записать временный файл", errno);
        }
        if (::fsync(out) != 0) abandon("не удалось сохранить на диск временный файл", errno);
        if (::close(out) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            throw TableError("не удалось записать временный файл " + Quoted(temp) + ": " +
                             SystemErrorText(error));
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            throw TableError("не удалось заменить файл упакованной копией: " +
                             SystemErrorText(error));
        }
        SyncFolderOf(path);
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
    d.Attach();
    try {
        d.Adopt(d.ReadSnapshot());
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
                         " не целое число: " + Quoted(cp866::ToUtf8(raw)));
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
    {
        fileio::RangeLock lock(d.fd, F_WRLCK, d.RecordOffset(d.recNo), d.RecordLength());
        if (!lock.Acquire(kLockPatience)) {
            d.FailLock(errno, d.RecordBusy(d.recNo));
        }
        if (!fileio::WriteAt(d.fd, &flag, 1, d.RecordOffset(d.recNo))) {
            d.Fail("Не удалось записать пометку записи № " + std::to_string(d.recNo + 1) +
                       " в таблицу",
                   errno);
        }
    }
    *d.StoredRecord(d.recNo) = flag;
    d.StampHeaderDate();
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
