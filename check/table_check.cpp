#include "check/table_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "check/folder_files.h"
#include "codepage/utf8.h"
#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"

namespace check {
namespace {

constexpr std::size_t kTitleLimit = 30;
constexpr std::size_t kPathLimit = 70;
constexpr long kLastIndex = 999;  // abs_ind has three digits
const std::string kTableName = "table.dbf";
// The name the program's addresses give the course folder: they are relative to the folder
// that holds it.
const std::string kCourseFolderName = "Info";

// The key is both the name of the title field and the prefix of the "_Lev" and "_Path" fields.
struct Section {
    const std::string& key;
    std::string_view caption;
};

const std::array<Section, 4> kSections{{
    {course::kTheory, "Теоретический материал"},
    {course::kLab, "Лабораторные работы"},
    {course::kStand, "Лабораторный стенд"},
    {course::kLinks, "Полезные ссылки"},
}};

// The table's messages name its file by its full path; a finding names it by the folder's.
std::string NamedInFolder(std::string message, const std::string& path) {
    // Each search starts again from the beginning, so `path` must not occur in kTableName itself;
    // the folder in front of the name ensures that.
    for (std::size_t at; (at = message.find(path)) != std::string::npos;)
        message.replace(at, path.size(), kTableName);
    return message;
}

// Code points of a UTF-8 text, which the table has decoded.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const codepage::Utf8Sequence sequence = codepage::ReadUtf8(utf8, i);
        points.push_back(sequence.codePoint);
        // Steps at least one byte, so a sequence of length 0 cannot hold the loop in place.
        i += std::max<std::size_t>(sequence.length, 1);
    }
    return points;
}

// At least four hex digits: 0x0D gives "U+000D".
std::string CodeName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

// Records are counted from 0 in the code and from 1 in the findings: record 4 is shown as № 5.
std::string RecordPlace(std::size_t record) { return "запись № " + std::to_string(record + 1); }

std::string SectionPlace(std::size_t record, const Section& section) {
    return RecordPlace(record) + ", раздел «" + std::string(section.caption) + "»";
}

class TableChecker {
public:
    TableChecker(const std::filesystem::path& folder, course::Table& table, Findings& findings)
        : folder_(folder), table_(table), findings_(findings) {}

    // The number of rows the section's tree takes.
    std::size_t CheckSection(const Section& section) {
        const std::string levelField = section.key + "_Lev";
        const std::string pathField = section.key + "_Path";
        // All three fields are needed below. Without one of them the section counts as having no
        // rows, and the other sections are still checked.
        for (const std::string& field : {section.key, levelField, pathField}) {
            if (table_.FieldIndex(field) < 0) {
                Add("", "нет поля «" + field + "» раздела «" + std::string(section.caption) + "»");
                return 0;
            }
        }
        const int titleIndex = table_.FieldIndex(section.key);
        const int pathIndex = table_.FieldIndex(pathField);
        // The first empty title ends the section, whatever stands after it: titles in records 0 to
        // 4 and none in 5 give 5 rows.
        std::size_t rows = 0;
        while (rows < table_.RecordCount() && !table_.AsString(rows, titleIndex).empty()) ++rows;

        CheckPlaces(section, rows);
        for (std::size_t k = 0; k < rows; ++k) {
            const std::string place = SectionPlace(k, section);
            CheckText(place, "название", table_.AsString(k, titleIndex), kTitleLimit);
            const std::string path = table_.AsString(k, pathIndex);
            CheckText(place, "адрес", path, kPathLimit);
            CheckPath(place, pathField, path);
        }
        return rows;
    }

    // `rows` is the length of the longest section, because the sections lie side by side in the
    // same records and share abs_ind.
    void CheckAbsoluteIndices(std::size_t rows) {
        if (table_.FieldIndex("abs_ind") < 0) {
            Add("", "нет поля «abs_ind»");
            return;
        }
        for (std::size_t k = 0; k < rows; ++k) {
            // AsInteger by name reads the current record, so Go must come first.
            table_.Go(k);
            // Caught for each row, so one unreadable number does not hide the errors in the rows
            // below.
            try {
                const long index = table_.AsInteger("abs_ind");
                // Record 999 is the last whose number fits. Record 1000 gives one finding and ends
                // the check, since no later row could fit either.
                if (static_cast<long>(k) > kLastIndex) {
                    Add(RecordPlace(k), "в разделах больше " + std::to_string(kLastIndex + 1) +
                                            " записей: в трёх цифрах abs_ind номер записи не "
                                            "помещается");
                    return;
                }
                if (index != static_cast<long>(k))
                    Add(RecordPlace(k), "abs_ind = " + std::to_string(index) + ", а должен быть " +
                                            std::to_string(k) +
                                            " (номер записи, считая с 0): узел этой строки "
                                            "откроет не свою страницу");
            } catch (const course::TableError& error) {
                Add(RecordPlace(k), error.what());
            }
        }
    }

private:
    void Add(std::string place, std::string message) {
        findings_.push_back({kTableName, std::move(place), std::move(message)});
    }

    // Fills the section's tree as the program does and compares each node with its row: a
    // node is where its row says only when the rows stand in the order of the expanded tree.
    void CheckPlaces(const Section& section, std::size_t rows) {
        course::ContentsTree tree;
        try {
            course::FillContentsTree(table_, section.key, tree);
        } catch (const std::runtime_error& error) {  // TableError or TreeError
            // RecNo tells the row at which the fill stopped, so it is read before anything else
            // moves the table.
            Add(SectionPlace(table_.RecNo(), section),
                std::string(error.what()) + "; поле «" + section.key +
                    "_Lev» должно быть 0 или номером записи родителя (abs_ind), стоящей выше");
        }
        const int titleIndex = table_.FieldIndex(section.key);
        // After a failed fill the tree holds only some of the rows; those nodes are still
        // compared.
        const std::size_t placed = std::min(rows, tree.Count());
        for (std::size_t k = 0; k < placed; ++k) {
            table_.Go(k);
            const long level = table_.AsInteger(section.key + "_Lev");
            // 0 stands for a top-level node, whose parent the tree gives as -1; another number is
            // the parent's record, which equals its node number as long as the rows are in order.
            const int expectedParent = level == 0 ? -1 : static_cast<int>(level);
            const int node = static_cast<int>(k);
            // Example: rows A, B and C have level 0 and row D has level 1, so D is a child of B.
            // In the tree D stands right below B as node 2 and pushes C to node 3; row 2 then
            // finds "D" where "C" should be.
            if (tree.Parent(node) == expectedParent &&
                tree.Title(node) == table_.AsString(k, titleIndex))
                continue;
            Add(SectionPlace(k, section),
                "в дереве на этом месте окажется узел «" + tree.Title(node) + "», а узел «" +
                    table_.AsString(k, titleIndex) +
                    "» встанет ниже, и узлы откроют чужие страницы: записи раздела должны идти в "
                    "порядке развёрнутого дерева, каждый узел — сразу под своим родителем и его "
                    "прежними потомками");
            // One misplaced row shifts those after it, so only the first is reported.
            return;
        }
    }

    // The table has decoded the text from its code page; what no character of the course can
    // be is a control code, and box-drawing signs in a CP866 table are the letters of a text
    // written in Windows-1251.
    void CheckText(const std::string& place, std::string_view what, const std::string& text,
                   std::size_t limit) {
        // The limits count characters, not bytes: "Схема" is 5, though it takes 10 bytes in UTF-8.
        const std::vector<char32_t> points = CodePoints(text);
        if (points.size() > limit)
            Add(place, std::string(what) + " «" + text + "» длиннее " + std::to_string(limit) +
                           " знаков (" + std::to_string(points.size()) + ")");
        // A text that is too long is still searched for bad characters, but the first one found
        // ends the search, so a text gives at most two findings.
        for (const char32_t c : points) {
            // The two control ranges: below the space, and from 0x7F to 0x9F.
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                Add(place, std::string(what) + " «" + text + "» содержит управляющий код " +
                               CodeName(c) + ": в кодовой странице таблицы это не знак текста");
                return;
            }
            // In Windows-1251 "А" is the byte 0xC0, which CP866 reads as "└", U+2514, inside this
            // range of box-drawing and block signs.
            if (c >= 0x2500 && c < 0x25A0) {
                Add(place, std::string(what) + " «" + text +
                               "» содержит знаки псевдографики: похоже, текст записан в "
                               "Windows-1251, а таблица помечена как CP866");
                return;
            }
        }
    }

    // Resolves the address as the program does, against the folder that holds the course
    // folder, and looks for the file inside the course folder, whatever its name here.
    void CheckPath(const std::string& place, const std::string& field, const std::string& address) {
        // A row may have no page of its own.
        if (address.empty()) return;
        // Stands in for the folder that holds the course folder, so the address can be resolved
        // without knowing where that really is.
        const std::string root = "/";
        std::string resolved;
        try {
            resolved = course::ResolvePageAddress(root, address, "в поле «" + field + "»");
        } catch (const course::TableError& error) {
            Add(place, error.what());
            return;
        }
        // Asked only after resolving, so that an error in resolving is reported for web addresses
        // too. What is on the web is not looked up.
        if (course::IsWebAddress(address)) return;
        // Folds "." and ".." before the first name is looked at: "/Info/../a.html" becomes
        // "a.html", which no longer starts with the course folder.
        const std::filesystem::path relative =
            std::filesystem::path(resolved).lexically_normal().lexically_relative(root);
        auto name = relative.begin();
        // The comparison is exact, letter case included.
        if (name == relative.end() || *name != kCourseFolderName) {
            Add(place, "адрес «" + address +
                           "» ведёт за пределы папки курса: адреса страниц "
                           "начинаются с «" +
                           kCourseFolderName + "\\»");
            return;
        }
        std::filesystem::path file = folder_;
        // Skips the leading "Info" and puts the rest under the real folder: for a course in
        // /tmp/course, "Info/lab/1.html" is looked up as /tmp/course/lab/1.html.
        for (++name; name != relative.end(); ++name) file /= *name;
        std::error_code error;
        // A folder of that name does not count as a page, and a failed lookup counts as a missing
        // file.
        if (!std::filesystem::is_regular_file(file, error))
            Add(place, "нет файла «" + address + "»");
    }

    const std::filesystem::path& folder_;
    course::Table& table_;
    Findings& findings_;
};

}  // namespace

void CheckCourseTable(const std::filesystem::path& folder, Findings& findings) {
    const std::filesystem::path file = folder / kTableName;
    std::error_code error;
    // Asked before opening, so that a missing table and a folder of that name each get a message
    // of their own.
    if (!std::filesystem::exists(file, error)) {
        findings.push_back({kTableName, "", "нет файла таблицы курса"});
        return;
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        findings.push_back({kTableName, "", "таблица курса не является обычным файлом"});
        return;
    }
    // Opened for reading only, the table takes no lock and tidies nothing beside itself.
    course::Table table(OpenForReading);
    try {
        // A table that cannot be opened gives one finding, and nothing more can be checked.
        table.Open(file.string());
    } catch (const course::TableError& failure) {
        findings.push_back({kTableName, "", NamedInFolder(failure.what(), file.string())});
        return;
    }
    // Marks where this check's findings begin, so that those already in the list keep their
    // messages.
    const std::size_t before = findings.size();
    TableChecker checker(folder, table, findings);
    std::size_t rows = 0;
    for (const Section& section : kSections) rows = std::max(rows, checker.CheckSection(section));
    // Runs once, after all sections, because it needs the longest one.
    checker.CheckAbsoluteIndices(rows);
    // Table errors went into the findings as they came, with the full path in them; here it is
    // replaced for all of them at once.
    for (std::size_t i = before; i < findings.size(); ++i)
        findings[i].message = NamedInFolder(findings[i].message, file.string());
}

}  // namespace check
