#include "course/table.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

#include "course/dbf_format.h"
#include "course/number_text.h"
#include "field_codec.h"
#include "quoted.h"
#include "table_file.h"

namespace course {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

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

// The cursor over the records as last read, and the edit buffer; the file and its locks are
// TableFile's.
struct Table::Impl {
    explicit Impl(OpenFunction open) : file(std::move(open)) {}

    TableFile file;
    Snapshot data;

    TableState state = TableState::Closed;
    std::size_t recNo = 0;
    std::size_t recNoBeforeInsert = 0;
    bool bof = true;
    bool eof = true;
    std::string buffer;
    std::string original;

    const dbf::Layout& Layout() const { return data.layout; }
    std::size_t Count() const { return data.layout.recordCount; }
    std::size_t RecordLength() const { return data.layout.recordLength; }
    char* StoredRecord(std::size_t i) { return data.records.data() + i * RecordLength(); }
    std::string Name() const { return file.Name(); }

    void CheckOpen() const {
        if (state == TableState::Closed) throw TableError("Таблица курса не открыта");
    }
    void CheckWritable() const {
        CheckOpen();
        if (file.ReadOnly()) {
            throw TableError("Таблица " + Name() + " открыта только для чтения. " +
                             file.ReadOnlyReason());
        }
    }

    int RequireField(const std::string& name) const {
        for (std::size_t i = 0; i < Layout().fields.size(); ++i) {
            if (EqualsIgnoringCase(Layout().fields[i].name, name)) return static_cast<int>(i);
        }
        throw TableError("В таблице " + Name() + " нет поля " + Quoted(name));
    }
    void CheckFieldIndex(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= Layout().fields.size()) {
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
        return {data.records.data() + i * RecordLength(), RecordLength()};
    }
    // Empty on an empty table outside an insert.
    std::string_view CurrentBytes() const {
        if (state == TableState::Insert) return buffer;
        if (Count() == 0) return {};
        return RecordBytes(recNo);
    }
    std::size_t CurrentNumber() const { return state == TableState::Insert ? Count() : recNo; }

    std::string FieldText(std::string_view record, int index) const {
        return field::Text(Layout(), record, index);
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
            file.Post(
                data, recNo, [&](const std::string& onDisk) { return Merge(onDisk); },
                [&] { state = TableState::Browse; });
        } else {
            const std::size_t position =
                file.Append(data, buffer, [&] { state = TableState::Browse; });
            recNo = position;
            bof = eof = false;
        }
        buffer.clear();
        original.clear();
    }

    // The record to write in place of `current`, the record as the file holds it now: `current`
    // with the fields this edit changed. When another copy changed one of those fields too
    // since the edit began, the post is refused, and the edit goes on from `current` with this
    // copy's values, so that posting once more writes them over the other copy's.
    std::string Merge(const std::string& current) {
        std::string merged = current;
        std::string clashes;
        for (std::size_t f = 0; f < Layout().fields.size(); ++f) {
            const std::size_t at = Layout().offsets[f];
            const std::size_t length = Layout().fields[f].length;
            if (buffer.compare(at, length, original, at, length) == 0) continue;
            if (current.compare(at, length, original, at, length) != 0 &&
                current.compare(at, length, buffer, at, length) != 0) {
                clashes += (clashes.empty() ? "" : ", ") + Quoted(Layout().fields[f].name) +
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

    void Cancel() {
        if (state == TableState::Insert) recNo = recNoBeforeInsert;
        if (state == TableState::Edit || state == TableState::Insert) state = TableState::Browse;
        buffer.clear();
        original.clear();
    }

    // Afterwards the current record is the one that was current, or the next one kept.
    void Pack() {
        std::size_t position = 0;
        try {
            file.Pack(data, [&](Snapshot& read) { position = KeepLiveRecords(read); });
        } catch (...) {
            if (!file.IsOpen()) state = TableState::Closed;
            throw;
        }
        SetPosition(position);
    }

    // Leaves in `read` its unmarked records, in place; returns where the current record, or the
    // next one kept, lands.
    std::size_t KeepLiveRecords(Snapshot& read) const {
        const std::size_t length = read.layout.recordLength;
        char* base = read.records.data();
        std::size_t keptCount = 0;
        std::size_t position = 0;
        for (std::size_t i = 0; i < read.layout.recordCount; ++i) {
            const char* record = base + i * length;
            if (record[0] == dbf::kDeletedFlag) continue;
            if (i < recNo) ++position;
            if (keptCount != i) std::memmove(base + keptCount * length, record, length);
            ++keptCount;
        }
        read.records.resize(keptCount * length);
        read.layout.recordCount = keptCount;
        dbf::StampDate(read.header.data(), std::time(nullptr));
        dbf::WriteU32(read.header.data() + dbf::kCountOffset,
                      static_cast<std::uint32_t>(keptCount));
        return position;
    }
};

Table::Table() : Table(OpenFunction{}) {}

Table::Table(OpenFunction openFile) : impl_(std::make_unique<Impl>(std::move(openFile))) {}

Table::~Table() { Close(); }

void Table::Open(const std::string& path) {
    Close();
    Impl& d = *impl_;
    d.data = d.file.Open(path);
    d.state = TableState::Browse;
    d.SetPosition(0);
}

void Table::Close() {
    Impl& d = *impl_;
    d.file.Close();
    d.state = TableState::Closed;
    d.data.header.clear();
    d.data.layout = {};
    d.data.records.clear();
    d.buffer.clear();
    d.original.clear();
    d.SetPosition(0);
}

bool Table::IsOpen() const { return impl_->state != TableState::Closed; }
bool Table::ReadOnly() const { return impl_->file.ReadOnly(); }
const std::string& Table::ReadOnlyReason() const { return impl_->file.ReadOnlyReason(); }
void Table::SetSingleWriter(bool singleWriter) { impl_->file.SetSingleWriter(singleWriter); }
const std::optional<LocalLocks>& Table::LocksStayLocal() const {
    return impl_->file.LocksStayLocal();
}
const std::string& Table::Path() const { return impl_->file.Path(); }
const std::vector<FieldDef>& Table::Fields() const { return impl_->Layout().fields; }

int Table::FieldIndex(const std::string& name) const {
    const auto& fields = impl_->Layout().fields;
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
    const std::string_view raw = field::Raw(d.Layout(), d.CurrentBytes(), index);
    const std::optional<long> value = ParseIntegerText(raw);
    if (!value) {
        throw TableError("В записи № " + std::to_string(d.CurrentNumber() + 1) + " таблицы " +
                         d.Name() + " в поле " + Quoted(d.Layout().fields[index].name) +
                         " не целое число: " + Quoted(codepage::ToUtf8(d.Layout().codePage, raw)));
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
        if (ParseIntegerText(field::Raw(d.Layout(), record, keyIndex)) == key) {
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
    const std::string fresh = d.file.ReadRecord(d.Layout(), d.recNo);
    std::copy(fresh.begin(), fresh.end(), d.StoredRecord(d.recNo));
    d.buffer = d.original = fresh;
    d.state = TableState::Edit;
}

void Table::Append() {
    Impl& d = *impl_;
    d.CheckWritable();
    d.Settle();
    d.recNoBeforeInsert = d.recNo;
    d.buffer = d.original = std::string(d.RecordLength(), ' ');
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
    const std::string bytes = field::Encode(d.Layout(), fieldIndex, text);
    std::copy(bytes.begin(), bytes.end(),
              d.buffer.begin() + static_cast<std::ptrdiff_t>(
                                     d.Layout().offsets[static_cast<std::size_t>(fieldIndex)]));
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
    d.file.Mark(d.data, d.recNo, flag);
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
    d.data = d.file.Read(d.data);
    d.SetPosition(d.recNo);
}

}  // namespace course
