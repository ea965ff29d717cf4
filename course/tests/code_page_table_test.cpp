// Tables written by python3-dbf in each code page (tables/make_code_page_tables.py): the
// language byte picks how text is read and written, and every write and pack keeps it.

#include <gtest/gtest.h>

#include <filesystem>

#include "course/codepage.h"
#include "course/table.h"
#include "course/test_support/dbf_fixture.h"
#include "file_replace/test_support/scratch_folder.h"
#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ReadAll;
using file_replace::test_support::ScratchFolder;
using file_replace::test_support::ThrownMessage;

// A copy of the table `file` of tables/ in `folder`, to be written.
std::string CopyOf(const char* file, const ScratchFolder& folder) {
    const std::string path = folder.Path("table.dbf");
    // The tests write to their table, so they work on a copy and the files in tables/ stay as they
    // were made.
    std::filesystem::copy_file(std::filesystem::path(VELORNA_CODE_PAGE_TABLES) / file, path);
    return path;
}

// `language` is the byte expected in the header before and after writing; `codePage` is how text
// must be encoded because of it.
struct CodePageTable {
    const char* file;
    std::uint8_t language;
    codepage::Id codePage;
    const char* firstTitle;
    const char* newTitle;  // a title only this code page holds, where there is one
};

void PrintTo(const CodePageTable& c, std::ostream* out) { *out << c.file; }

class CodePageTables : public ::testing::TestWithParam<CodePageTable> {
protected:
    // Byte 29 of a DBF header names the code page. The file is read anew on each call, so this
    // shows what is on disk and not what the Table remembers.
    std::uint8_t LanguageByte() const { return static_cast<std::uint8_t>(ReadAll(path)[29]); }

    // Must be declared before `path`, whose initialiser copies the file into this folder.
    ScratchFolder folder;
    std::string path = CopyOf(GetParam().file, folder);
};

TEST_P(CodePageTables, ReadWriteAndPackInTheFilesCodePage) {
    const CodePageTable& c = GetParam();
    Table table;
    table.Open(path);
    ASSERT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.AsString(0u, 2), c.firstTitle);
    EXPECT_EQ(table.AsString(1u, 2), "Ёлка № 5");
    EXPECT_TRUE(table.Deleted(1));

    table.Edit();
    table.SetField("teory", c.newTitle);
    table.Post();
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(LanguageByte(), c.language);
    const std::string stored = codepage::FromUtf8(c.codePage, c.newTitle);
    EXPECT_EQ(bytes.substr(test_support::HeaderLength(bytes) + 1 + 3 + 3, stored.size()), stored);

    table.Append();
    table.SetField("teory", "Новая");
    table.Post();
    table.Pack();
    EXPECT_EQ(LanguageByte(), c.language) << "the pack keeps the language byte";
    Table reopened;
    reopened.Open(path);
    ASSERT_EQ(reopened.RecordCount(), 2u);
    EXPECT_EQ(reopened.AsString(0u, 2), c.newTitle);
    EXPECT_EQ(reopened.AsString(1u, 2), "Новая");
}

// Three language bytes, 0x65, 0x26 and 0x00, must all lead to CP866, and each must be kept as
// found: a table with 0x00 is not rewritten to 0x65.
INSTANTIATE_TEST_SUITE_P(
    Files, CodePageTables,
    ::testing::Values(
        CodePageTable{"cp866_65.dbf", 0x65, codepage::Id::Cp866, "Порты ЭВМ: LPT", "Порты: ЛПТ"},
        CodePageTable{"cp866_26.dbf", 0x26, codepage::Id::Cp866, "Порты ЭВМ: LPT", "Порты: ЛПТ"},
        CodePageTable{"cp866_00.dbf", 0x00, codepage::Id::Cp866, "Порты ЭВМ: LPT", "Порты: ЛПТ"},
        CodePageTable{"cp1251_c9.dbf", 0xC9, codepage::Id::Windows1251, "Порты ЭВМ: «LPT» — COM",
                      "Порты — «ЛПТ»"}),
    [](const auto& param) {
        // googletest allows only letters, digits and underscores in these names, so the part from
        // the dot on is cut: "cp866_65.dbf" becomes "cp866_65".
        std::string name = param.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(CodePageTable, ACp866TableRefusesWhatOnlyWindows1251Holds) {
    ScratchFolder folder;
    const std::string path = CopyOf("cp866_65.dbf", folder);
    Table table;
    table.Open(path);
    table.Edit();
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.SetField("teory", "Порты — «ЛПТ»"); }),
              "Поле «TEORY»: Символ «—» (U+2014) нельзя записать в кодировке CP866");
}

TEST(CodePageTable, AnotherCodePageIsRefusedNamingItsByte) {
    ScratchFolder folder;
    const std::string path = CopyOf("cp1252_57.dbf", folder);
    Table table;
    EXPECT_EQ(ThrownMessage<TableError>([&] { table.Open(path); }),
              "Таблица «" + path +
                  "» записана в кодировке, которую программа не читает (байт языка в "
                  "заголовке 0x57): читаются только CP866 (0x65, 0x26 или 0x00) и "
                  "Windows-1251 (0xC9)");
    EXPECT_FALSE(table.IsOpen());
}

}  // namespace
}  // namespace course
