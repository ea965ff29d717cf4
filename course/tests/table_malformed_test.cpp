// Files that are not well-formed dBASE III tables are refused with the file and the fault named.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;
using test_support::BuildDbf;
using test_support::CourseRawFields;
using test_support::TheoryRecord;

// Builds a well-formed course table in memory, damages its bytes, writes it to a scratch folder
// and opens it. The named cases each do one kind of damage and expect the exact message, while the
// sweep damages at random and accepts either a refusal or a table whose cells can all be read. Two
// more tests cover paths that lead to a folder or through a missing one. Numbers in the header are
// little-endian, low byte first, and the helpers that overwrite them keep to that.
void Put16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Overwrites four bytes in place, so `at + 3` must lie inside the string; 5 becomes 05 00 00 00.
void Put32(std::string& b, std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Descriptors take 32 bytes each, with the name in bytes 0 to 10, the type at 11 and the length at
// 16. The type of the third field is thus at 32 + 2 * 32 + 11 = 107.
constexpr std::size_t kField = 32;  // first field descriptor
// Offset 448, just past the 13 descriptors; with this byte the header is 449 bytes long.
constexpr std::size_t kTerminator = 32 + 13 * 32;

struct Malformed {
    const char* name;
    // Changes the bytes of the good table in place, and may shorten them.
    std::function<void(std::string&)> spoil;
    // Only the end of the message; the test puts the part naming the file before it.
    std::string fault;
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }

class MalformedTable : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedTable, IsRefusedWithFileAndFault) {
    ScratchFolder folder;
    std::string bytes = BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "title", "path")});
    GetParam().spoil(bytes);
    const std::string path = folder.Write("table.dbf", bytes);
    Table table;
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.Open(path); }),
              "Файл «" + path + "» не является таблицей dBASE III: " + GetParam().fault);
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(file_replace::test_support::ReadAll(path), bytes)
        << "a refused file is left as it was";
}

// The good file has 449 header bytes, one record of 416 and an end byte, 866 in all. Room for
// records is what follows the header divided by 416: 417 / 416 gives 1, and after the cut to 449 +
// 200 bytes, 200 / 416 gives 0. The count 4294967295 times 416 would wrap in 32 bits, so it shows
// that the comparison survives the largest count. Where damage breaks several rules at once, the
// expected text also fixes which fault is named.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedTable,
    ::testing::Values(
        Malformed{"EmptyFile", [](std::string& b) { b.clear(); },
                  "заголовок обрезан (байт в файле: 0, а заголовок занимает не меньше 32)"},
        Malformed{"TenBytes", [](std::string& b) { b.resize(10); },
                  "заголовок обрезан (байт в файле: 10, а заголовок занимает не меньше 32)"},
        Malformed{"HeaderCutAfterPrefix", [](std::string& b) { b.resize(100); },
                  "длина заголовка по заголовку (449) больше длины самого файла (100)"},
        Malformed{"FoxProVersion", [](std::string& b) { b[0] = 0x30; },
                  "неизвестная версия формата (первый байт 0x30, нужен 0x03)"},
        Malformed{"MemoVersion", [](std::string& b) { b[0] = static_cast<char>(0x83); },
                  "неизвестная версия формата (первый байт 0x83, нужен 0x03)"},
        Malformed{"HeaderLongerThanFile", [](std::string& b) { Put16(b, 8, 60000); },
                  "длина заголовка по заголовку (60000) больше длины самого файла (866)"},
        Malformed{"HeaderTooShort", [](std::string& b) { Put16(b, 8, 32); },
                  "длина заголовка (32) слишком мала для описания хотя бы одного поля"},
        Malformed{"NoFieldTerminator", [](std::string& b) { b[kTerminator] = 'X'; },
                  "описание полей не завершено байтом 0x0D в пределах заголовка"},
        Malformed{"NoFields",
                  [](std::string& b) {
                      b[kField] = 0x0D;
                      // 33 is the 32-byte prefix and the terminator alone, so the header agrees
                      // with itself and still has no field; one field would need 32 + 32 + 1 = 65.
                      Put16(b, 8, 33);
                  },
                  "длина заголовка (33) слишком мала для описания хотя бы одного поля"},
        Malformed{"MemoField", [](std::string& b) { b[kField + 2 * 32 + 11] = 'M'; },
                  "поле № 3 «teory» имеет тип «M», а поддерживаются только символьные (C) и "
                  "числовые (N) поля"},
        Malformed{"DateField", [](std::string& b) { b[kField + 11] = 'D'; },
                  "поле № 1 «abs_ind» имеет тип «D», а поддерживаются только символьные (C) и "
                  "числовые (N) поля"},
        Malformed{"BinaryType", [](std::string& b) { b[kField + 11] = '\0'; },
                  "поле № 1 «abs_ind» имеет тип 0x00, а поддерживаются только символьные (C) и "
                  "числовые (N) поля"},
        Malformed{"ZeroLengthField", [](std::string& b) { b[kField + 32 + 16] = 0; },
                  "поле № 2 «teory_lev» имеет нулевую длину"},
        Malformed{"NamelessField",
                  [](std::string& b) { std::fill_n(b.begin() + kField + 32, 11, '\0'); },
                  "поле № 2 без имени"},
        Malformed{"RecordLengthMismatch", [](std::string& b) { Put16(b, 10, 100); },
                  "длина записи по заголовку (100) не равна сумме длин полей с байтом пометки "
                  "(416)"},
        Malformed{"CountBeyondFile", [](std::string& b) { Put32(b, 4, 5); },
                  "записей по заголовку: 5, а в файле помещается: 1"},
        Malformed{"CountAtMaximum", [](std::string& b) { Put32(b, 4, 0xFFFFFFFFu); },
                  "записей по заголовку: 4294967295, а в файле помещается: 1"},
        Malformed{"RecordCut", [](std::string& b) { b.resize(449 + 200); },
                  "записей по заголовку: 1, а в файле помещается: 0"}),
    [](const auto& param) { return std::string(param.param.name); });

// Spoilt headers and cut files, chosen by a fixed seed: each opens or is refused, and whatever
// opens reads without touching bytes outside the file.
TEST(MalformedTableSweep, EverySpoiltFileOpensOrIsRefused) {
    ScratchFolder folder;
    const std::string good = BuildDbf(
        CourseRawFields(), {TheoryRecord("0", "0", "a", "p"), TheoryRecord("1", "1", "b", "q")});
    // The standard fixes the output of mt19937 for a given seed, so a failing round can be
    // repeated on another machine.
    std::mt19937 random(20240601);
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Positions run from 0 to 448, the header with its terminator; record bytes are not
            // touched. A draw may hit the same place twice or repeat the old value, so some files
            // stay well-formed.
            bytes[random() % (kTerminator + 1)] = static_cast<char>(random() % 256);
        }
        // Every third round also cuts the file, to a length from 0 up to its full 1282 bytes; the
        // + 1 makes the full length possible.
        if (round % 3 == 0) bytes.resize(random() % (bytes.size() + 1));
        Table table;
        try {
            table.Open(folder.Write("table.dbf", bytes));
        } catch (const TableError&) {
            continue;
        }
        // Outside the try, so an exception from reading an opened table fails the test. The values
        // are not compared: what counts is that the record count and field lengths Open accepted
        // lead to readable cells.
        for (std::size_t r = 0; r < table.RecordCount(); ++r) {
            for (int f = 0; f < static_cast<int>(table.Fields().size()); ++f) {
                table.AsString(r, f);
            }
        }
    }
}

TEST(TableOpenFailure, AFolderIsNoTable) {
    ScratchFolder folder;
    Table table;
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.Open(folder.Path("")); }),
              "Не удалось открыть таблицу «" + folder.Path("") + "»: это папка, а не файл");
}

TEST(TableOpenFailure, ATableInAFolderThatIsNotThereIsReportedMissing) {
    ScratchFolder folder;
    const std::string path = folder.Path("missing/table.dbf");
    Table table;
    const std::string message = ThrownMessage<TableError>([&] { table.Open(path); });
    EXPECT_EQ(message, "Таблица курса «" + path + "» не найдена: нет папки «" +
                           folder.Path("missing/") + "»");
    EXPECT_FALSE(table.IsOpen());
}

}  // namespace
}  // namespace course
