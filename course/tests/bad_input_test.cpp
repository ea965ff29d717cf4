// Course tables that other programs or damaged disks leave behind: each is refused, or read,
// with the message it gets.

#include <gtest/gtest.h>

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
using test_support::RawField;
using test_support::TheoryRecord;

std::string OpenRefusal(const std::string& path) {
    Table table;
    return ThrownMessage<TableError>([&] { table.Open(path); });
}

// `fault` holds only the end of the message; the test puts the part with the path in front, since
// the folder is known only at run time.
struct NameCase {
    const char* name;
    std::vector<RawField> fields;
    std::string fault;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class DuplicatedFieldName : public ::testing::TestWithParam<NameCase> {};

// Every lookup by that name would land on the first of the two.
TEST_P(DuplicatedFieldName, IsRefused) {
    ScratchFolder folder;
    // No records are written, so the field list is the one thing that differs between the cases.
    const std::string path = folder.Write("table.dbf", BuildDbf(GetParam().fields, {}));
    EXPECT_EQ(OpenRefusal(path),
              "Файл «" + path + "» не является таблицей dBASE III: " + GetParam().fault);
}

// Fields are numbered from 1 in the message. In the first case «teory_lev» does not count as a
// repeat of «teory», so whole names are compared; the second case shows that letter case is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, DuplicatedFieldName,
    ::testing::Values(NameCase{"SameName",
                               {{"teory", 'C', 30}, {"teory_lev", 'N', 3}, {"teory", 'C', 8}},
                               "поле № 3 «teory» названо так же, как поле № 1"},
                      NameCase{"SameNameInOtherCase",
                               {{"abs_ind", 'N', 3}, {"ABS_IND", 'N', 4}},
                               "поле № 2 «ABS_IND» названо так же, как поле № 1"}),
    [](const auto& param) { return std::string(param.param.name); });

struct NumberCase {
    const char* text;  // as stored, right-aligned in the 3-digit level field
    long value;
    bool refused;
};

// What the contents tree reads from a level field.
TEST(NumberField, ReadsAsIntegerOrNamesRecordFieldAndText) {
    const NumberCase cases[] = {
        {"", 0, false},    {"7", 7, false},  {"-3", -3, false},     {"+5", 5, false},
        {"1.5", 1, false}, {".5", 0, false}, {"x", 0, true},        {"1-2", 0, true},
        {"--1", 0, true},  {"1e3", 0, true}, {"0x1", 0, true},      {".", 0, true},
        {"+", 0, true},    {"1 2", 0, true}, {"\xAE\xA4", 0, true},
    };
    ScratchFolder folder;
    for (const NumberCase& c : cases) {
        const std::string path = folder.Write(
            "table.dbf", BuildDbf(CourseRawFields(), {TheoryRecord("0", c.text, "t", "")}));
        Table table;
        table.Open(path);
        if (!c.refused) {
            EXPECT_EQ(table.AsInteger("teory_lev"), c.value) << c.text;
            continue;
        }
        const std::string message =
            ThrownMessage<TableError>([&] { table.AsInteger("teory_lev"); });
        const std::string shown = c.text == std::string("\xAE\xA4") ? "од" : c.text;
        EXPECT_EQ(message, "В записи № 1 таблицы «" + path +
                               "» в поле «teory_lev» не целое число: «" + shown + "»");
    }
}

// The 25 nines go far past a 64-bit long, which ends near 9.2e18, so the value must be refused and
// not wrapped or clamped. The lookup by "big" also has to find the field stored as "BIG".
TEST(NumberField, ANumberBeyondLongIsNoInteger) {
    ScratchFolder folder;
    const std::string path = folder.Write(
        "table.dbf", BuildDbf({{"BIG", 'N', 25}}, {{' ', {"9999999999999999999999999"}}}));
    Table table;
    table.Open(path);
    EXPECT_THROW(table.AsInteger("big"), TableError);
}

// Some writers pad the header; the records start where its length says.
TEST(OversizedHeader, PaddedToItsLargestLengthReadsItsRecords) {
    std::string bytes = BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", "first", "a")});
    // A dBASE III header is a 32-byte block, 32 bytes for each field and one end byte: 32 + 13 *
    // 32 + 1 = 449. The first record starts at that offset, so the padding goes in there.
    constexpr std::size_t kOwnHeader = 32 + 13 * 32 + 1;
    constexpr std::size_t kPadded = 65535;
    bytes.insert(kOwnHeader, kPadded - kOwnHeader, '\0');
    // Bytes 8 and 9 hold the header length, low byte first. 65535 is the most that 16 bits can
    // carry, so both become 0xFF.
    bytes[8] = static_cast<char>(kPadded & 0xFF);
    bytes[9] = static_cast<char>(kPadded >> 8);
    ScratchFolder folder;
    Table table;
    table.Open(folder.Write("table.dbf", bytes));
    ASSERT_EQ(table.RecordCount(), 1u);
    EXPECT_EQ(table.AsString("teory"), "first");
    // Writing must honour the padded length as well: a record placed by the field count would land
    // inside the padding, and the Refresh would not bring it back as record 1.
    table.Append();
    table.SetField("teory", "Вторая");
    table.Post();
    table.Refresh();
    EXPECT_EQ(table.AsString(1u, 2), "Вторая");
}

}  // namespace
}  // namespace course
