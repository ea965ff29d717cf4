// Opens a course table as the program does and prints what a user would get from it:
//   course_probe TABLE [--edit TEXT] [--pack]
// --edit writes TEXT into the first text field of the first record; --pack packs the table.
#include <cstring>
#include <iostream>
#include <string>

#include "course/navigation.h"
#include "course/table.h"
#include "course/tree.h"

namespace {

int FirstTextField(const course::Table& table) {
    const auto& fields = table.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == 'C') return static_cast<int>(i);
    }
    return -1;
}

void Edit(course::Table& table, const std::string& text) {
    table.First();
    table.Edit();
    table.SetField(FirstTextField(table), text);
    table.Post();
}

// Runs one change and prints its outcome; a refused change leaves the table browsing.
template <typename Change>
void Report(const char* what, course::Table& table, Change change) {
    try {
        change();
        std::cout << what << ": done\n";
    } catch (const course::TableError& error) {
        std::cout << what << ": refused: " << error.what() << '\n';
        if (table.State() != course::TableState::Browse) table.Cancel();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: course_probe TABLE [--edit TEXT] [--pack]\n";
        return 2;
    }
    try {
        course::Table table;
        table.Open(argv[1]);
        std::cout << "read-only: " << (table.ReadOnly() ? "yes" : "no") << '\n';
        std::cout << "reason: " << table.ReadOnlyReason() << '\n';
        std::cout << "records: " << table.RecordCount() << '\n';
        course::ContentsTree tree;
        course::FillContentsTree(table, course::kTheory, tree);
        for (const std::string& title : tree.TitlesInOrder())
            std::cout << "topic: " << title << '\n';

        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--edit") == 0 && i + 1 < argc) {
                const std::string text = argv[++i];
                Report("edit", table, [&] { Edit(table, text); });
            } else if (std::strcmp(argv[i], "--pack") == 0) {
                Report("pack", table, [&] { table.Pack(); });
            } else {
                std::cerr << "unknown argument: " << argv[i] << '\n';
                return 2;
            }
        }
        table.Refresh();
        table.First();
        std::cout << "first record: " << table.AsString(FirstTextField(table)) << '\n';
    } catch (const std::exception& error) {
        std::cout << "error: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
