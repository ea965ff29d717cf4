// Any bytes as Info/table.dbf: opening either refuses them with TableError or gives a table whose
// every value reads, whose contents trees fill, and which edits, appends, marks and packs into a
// file that reads back as the table held it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"
#include "fuzz/support.h"

namespace {

using course::Table;
using course::TableError;

struct Row {
    bool deleted = false;
    std::vector<std::string> values;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const Table& table) {
    std::vector<Row> rows(table.RecordCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].deleted = table.Deleted(r);
        for (std::size_t f = 0; f < table.Fields().size(); ++f) {
            rows[r].values.push_back(table.AsString(r, static_cast<int>(f)));
        }
    }
    return rows;
}

// Walks the records as the viewer does and fills the tree of every section.
void ReadAsViewer(Table& table) {
    table.First();
    while (!table.Eof()) {
        for (const course::FieldDef& field : table.Fields()) {
            const std::string text = table.AsString(field.name);
            FUZZ_CHECK(text.size() <= 4u * field.length);
            if (field.type == 'N') {
                try {
                    table.AsInteger(field.name);
                } catch (const TableError&) {
                }
            }
        }
        table.Next();
    }
    for (const std::string& key : {course::kTheory, course::kLab, course::kStand, course::kLinks}) {
        course::ContentsTree tree;
        try {
            course::FillContentsTree(table, key, tree);
        } catch (const TableError&) {
        } catch (const course::TreeError&) {
        }
        FUZZ_CHECK(tree.Count() <= table.RecordCount());
        try {
            table.Lookup("abs_ind", static_cast<long>(tree.Count()), key + "_Path");
        } catch (const TableError&) {
        }
    }
}

// Sets every character field of the current edit to `row`'s text. A value the table read must
// go back in.
void CopyText(Table& table, const Row& row) {
    for (std::size_t f = 0; f < table.Fields().size(); ++f) {
        if (table.Fields()[f].type == 'C') table.SetField(static_cast<int>(f), row.values[f]);
    }
}

void CheckTextEquals(const Table& table, const Row& actual, const Row& expected) {
    for (std::size_t f = 0; f < table.Fields().size(); ++f) {
        if (table.Fields()[f].type == 'C') FUZZ_CHECK(actual.values[f] == expected.values[f]);
    }
}

void EditAppendMarkPack(Table& table) {
    if (table.ReadOnly()) return;
    std::vector<Row> rows = Rows(table);
    const std::size_t count = rows.size();

    if (count > 0) {
        table.Go(0);
        table.Edit();
        CopyText(table, rows.back());
        table.Post();
        table.Refresh();
        FUZZ_CHECK(table.RecordCount() == count);
        rows = Rows(table);
        CheckTextEquals(table, rows.front(), rows.back());
    }

    table.Append();
    if (count > 0) CopyText(table, rows.front());
    table.Post();
    FUZZ_CHECK(table.RecordCount() == count + 1);
    FUZZ_CHECK(table.RecNo() == count);
    rows = Rows(table);
    if (count > 0) CheckTextEquals(table, rows.back(), rows.front());

    table.Go(0);
    table.SetDeleted(true);
    FUZZ_CHECK(table.Deleted(0));
    rows[0].deleted = true;

    std::vector<Row> kept;
    for (const Row& row : rows) {
        if (!row.deleted) kept.push_back(row);
    }
    table.Pack();
    FUZZ_CHECK(Rows(table) == kept);

    const std::string path = table.Path();
    table.Close();
    table.Open(path);
    FUZZ_CHECK(Rows(table) == kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile file("table.dbf");
    file.Write(data, size);
    Table table;
    try {
        table.Open(file.Path());
    } catch (const TableError&) {
        return 0;
    }
    const std::vector<Row> rows = Rows(table);
    ReadAsViewer(table);
    table.Refresh();
    FUZZ_CHECK(Rows(table) == rows);
    EditAppendMarkPack(table);
    return 0;
}
