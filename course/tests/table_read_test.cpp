// Reading tables that no program of ours wrote: files built byte by byte.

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
using test_support::RawRecord;
using test_support::RawTableOptions;
using test_support::TheoryRecord;

// Hand-built DBF bytes go to disk in a scratch folder, a Table opens them, and the tests compare
// what its readers return: decoded text, integers, deletion marks, lookups and cursor movement.
// The fixture joins writing and naming, so most tests supply just their records; tests with
// another layout or trailing bytes build the file themselves. Record and field numbers count from
// zero. Expected strings are UTF-8 while these constants hold CP866 bytes, so a comparison passes
// only if the text was converted on the way.
const std::string kIntroduction = "\x82\xA2\xA5\xA4\xA5\xAD\xA8\xA5";  // "Введение" in CP866
const std::string kPort = "\x8F\xAE\xE0\xE2 LPT";                      // "Порт LPT"
const std::string kRegisters = "\x90\xA5\xA3\xA8\xE1\xE2\xE0\xEB";     // "Регистры"

class TableReading : public ::testing::Test {
protected:
    // Writes to the same name, table.dbf, in the test's own folder and returns the path, ready to
    // hand to Open.
    std::string WriteCourse(const std::vector<RawRecord>& records,
                            const RawTableOptions& options = {}) {
        return folder.Write("table.dbf", BuildDbf(CourseRawFields(), records, options));
    }

    // Declared before the table, so it is destroyed after it: the Table is gone before the
    // folder's destructor runs.
    ScratchFolder folder;
    Table table;
};

TEST_F(TableReading, DecodesCp866AndTrimsTrailingBlanksAndControlCharacters) {
    // The rows differ in their tails. The second path is built with an explicit length of 16: 13
    // visible characters and three zero bytes, the last being the literal's own terminator.
    // Without the length the string would stop at the first zero and the trimming would go
    // untested.
    table.Open(WriteCourse({
        TheoryRecord("0", "0", kIntroduction, "Info\\intro.html"),
        TheoryRecord("1", "0", kPort + "\t\r\n", std::string("Info\\lpt.html\0\0", 16)),
        TheoryRecord("2", "1", "  " + kRegisters + " \x01", ""),
    }));
    ASSERT_EQ(table.RecordCount(), 3u);
    EXPECT_EQ(table.AsString("teory"), "Введение");
    EXPECT_EQ(table.AsString("teory_path"), "Info\\intro.html");
    table.Next();
    EXPECT_EQ(table.AsString("teory"), "Порт LPT");
    EXPECT_EQ(table.AsString("teory_path"), "Info\\lpt.html");
    table.Next();
    EXPECT_EQ(table.AsString("teory"), "  Регистры") << "leading blanks of text stay";
    EXPECT_EQ(table.AsString("teory_path"), "");
    // Record 2, field 2 is the current record's teory, so the indexed reader has to trim as the
    // named one does.
    EXPECT_EQ(table.AsString(2u, 2), "  Регистры");
}

TEST_F(TableReading, NumericFieldsReadRightAlignedAndBlankAsZero) {
    table.Open(WriteCourse({
        TheoryRecord("12", "007", "a", ""),
        TheoryRecord("", "-3", "b", ""),
        RawRecord{' ', {"5", "abc", "c"}},
    }));
    EXPECT_EQ(table.AsInteger("abs_ind"), 12);
    EXPECT_EQ(table.AsString("abs_ind"), "12");
    EXPECT_EQ(table.AsInteger("teory_lev"), 7);
    table.Next();
    EXPECT_EQ(table.AsInteger("abs_ind"), 0);
    EXPECT_EQ(table.AsString("abs_ind"), "");
    EXPECT_EQ(table.AsInteger("teory_lev"), -3);
    EXPECT_EQ(table.AsInteger("lab_lev"), 0);
    table.Next();
    const std::string message = ThrownMessage<TableError>([&] { table.AsInteger("teory_lev"); });
    EXPECT_NE(message.find("«teory_lev»"), std::string::npos) << message;
    EXPECT_NE(message.find("«abc»"), std::string::npos) << message;
    EXPECT_NE(message.find("№ 3"), std::string::npos) << message;
    EXPECT_NE(message.find(table.Path()), std::string::npos) << message;
}

TEST_F(TableReading, MarkedRecordsReadLikeLiveOnes) {
    table.Open(WriteCourse({
        TheoryRecord("0", "0", "live", ""),
        TheoryRecord("1", "0", "marked", "m.html", '*'),
        TheoryRecord("2", "0", "live too", ""),
    }));
    // The '*' mark changes what Deleted says and nothing else here: the record is counted, reached
    // by Next and found by Lookup.
    EXPECT_EQ(table.RecordCount(), 3u);
    EXPECT_FALSE(table.Deleted());
    table.Next();
    EXPECT_TRUE(table.Deleted());
    EXPECT_EQ(table.AsString("teory"), "marked");
    EXPECT_EQ(table.Lookup("abs_ind", 1, "teory_path"), "m.html");
    EXPECT_FALSE(table.Deleted(2));
}

TEST_F(TableReading, FieldNamesMatchWithoutCase) {
    table.Open(WriteCourse({TheoryRecord("0", "4", "t", "p")}));
    for (const char* name : {"teory_lev", "Teory_Lev", "TEORY_LEV", "tEoRy_lEv"}) {
        EXPECT_EQ(table.AsInteger(name), 4) << name;
        EXPECT_EQ(table.FieldIndex(name), 1) << name;
    }
    EXPECT_EQ(table.AsString("Stend_Lev"), "");
    // Indexes count from zero, so the last of the thirteen fields is 12.
    EXPECT_EQ(table.FieldIndex("Dwnl_path"), 12);
    // A name has to match in full; with its last letter missing it gives -1, not the nearest
    // field.
    EXPECT_EQ(table.FieldIndex("teory_le"), -1);
}

TEST_F(TableReading, AnUnknownFieldIsAnErrorNamingFieldAndFile) {
    table.Open(WriteCourse({}));
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { table.AsString("Theory"); }, [&] { table.AsInteger("Theory"); },
             [&] { table.Lookup("abs_ind", 0, "Theory"); }}) {
        EXPECT_EQ(ThrownMessage<TableError>([&] { read(); }),
                  "В таблице «" + table.Path() + "» нет поля «Theory»");
    }
}

TEST_F(TableReading, FirstNextAndEofWalkTheRecords) {
    table.Open(WriteCourse({TheoryRecord("0", "0", "a", ""), TheoryRecord("1", "0", "b", "")}));
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    // Standing on the last record is not yet Eof. With two records the first Next gives RecNo 1,
    // and the second, which cannot move, sets Eof. A loop that runs until Eof therefore still
    // visits the last record.
    table.Next();
    EXPECT_EQ(table.RecNo(), 1u);
    EXPECT_FALSE(table.Eof());
    table.Next();
    EXPECT_TRUE(table.Eof()) << "Next on the last record sets Eof";
    EXPECT_EQ(table.RecNo(), 1u) << "and stays there";
    EXPECT_EQ(table.AsString("teory"), "b");
    table.Prior();
    EXPECT_EQ(table.RecNo(), 0u);
    table.Prior();
    EXPECT_TRUE(table.Bof());
    table.Last();
    EXPECT_EQ(table.RecNo(), 1u);
    table.Go(0);
    EXPECT_EQ(table.AsString("teory"), "a");
    // Go does not clamp: with two records, 2 is one past the last and throws.
    EXPECT_THROW(table.Go(2), TableError);
}

TEST_F(TableReading, AnEmptyTableIsAtEofWithEmptyValues) {
    table.Open(WriteCourse({}));
    table.First();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecordCount(), 0u);
    // With no current record the readers return empty values rather than throw, so reading needs
    // no RecordCount check first.
    EXPECT_EQ(table.AsString("teory"), "");
    EXPECT_EQ(table.AsInteger("teory_lev"), 0);
    EXPECT_FALSE(table.Deleted());
    EXPECT_EQ(table.Lookup("abs_ind", 0, "teory"), std::nullopt);
}

TEST_F(TableReading, LookupFindsTheFirstMatchingRecordWithoutMoving) {
    table.Open(WriteCourse({
        TheoryRecord("x", "0", "not a number", "skip.html"),
        TheoryRecord("3", "0", "first three", "first.html"),
        TheoryRecord("3", "0", "second three", "second.html"),
        TheoryRecord("", "0", "blank index", "blank.html"),
    }));
    table.Go(2);
    EXPECT_EQ(table.Lookup("ABS_IND", 3, "teory_path"), "first.html");
    // Blank counts as 0, as in AsInteger. The search passes over "x", which AsInteger would reject
    // with an error, and the two threes before it reaches the last record.
    EXPECT_EQ(table.Lookup("abs_ind", 0, "teory"), "blank index");
    EXPECT_EQ(table.Lookup("abs_ind", 9, "teory"), std::nullopt);
    EXPECT_EQ(table.RecNo(), 2u);
}

TEST_F(TableReading, ToleratesWhatOtherWritersDo) {
    // No language mark, a padding byte after the field terminator, no 0x1A, bytes past the end.
    RawTableOptions options;
    options.language = 0x00;
    // The extra byte moves the records one byte further on, so the text comes out whole only if
    // reading starts at the shifted position.
    options.extraHeaderByte = true;
    options.endOfFileByte = false;
    std::string bytes = BuildDbf(CourseRawFields(), {TheoryRecord("0", "0", kPort, "")}, options);
    // These 100 zero bytes are less than one record and must add nothing to the count.
    bytes += std::string(100, '\0');
    table.Open(folder.Write("table.dbf", bytes));
    EXPECT_EQ(table.RecordCount(), 1u);
    EXPECT_EQ(table.AsString("teory"), "Порт LPT");
}

TEST_F(TableReading, ReadsAnyCAndNLayout) {
    const std::vector<RawField> fields = {{"NAME", 'C', 5}, {"PRICE", 'N', 7, 2}};
    table.Open(folder.Write("other.dbf", BuildDbf(fields, {RawRecord{' ', {"pen", "12.50"}}})));
    ASSERT_EQ(table.Fields().size(), 2u);
    EXPECT_EQ(table.Fields()[1].decimals, 2);
    EXPECT_EQ(table.AsString("price"), "12.50");
    // The integer reader drops the fraction: 12.50 gives 12.
    EXPECT_EQ(table.AsInteger("price"), 12);
}

}  // namespace
}  // namespace course
