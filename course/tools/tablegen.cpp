// velorna_tablegen SOURCE.tsv OUT.dbf
// Writes the course table OUT.dbf from a UTF-8 tab-separated source: the first line names the
// fields, every other line is a record; empty lines and lines starting with '#' are skipped.
// An existing OUT.dbf is left untouched, so a rebuild never destroys a teacher's edits.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "course/table.h"
#include "file_replace/file_messages.h"

namespace {

// Empty cells are kept, so each cell stays in step with its column: "a\t\tb" gives three cells and
// a trailing tab adds an empty last one.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Without another tab, tab is npos and the count npos - start reaches past the end, so
        // substr takes the rest of the line.
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

// lstat does not follow links, so a symbolic link to nothing also counts as existing.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& source, int line, const std::string& what)
        : std::runtime_error(source + ":" + std::to_string(line) + ": " + what) {}
};

void Generate(const std::string& source, const std::string& target) {
    std::ifstream in(source);
    if (!in) {
        throw std::runtime_error("не удалось открыть «" + source +
                                 "»: " + file_replace::SystemErrorText(errno));
    }
    course::Table table;
    table.Open(target);
    std::vector<int> columns;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> cells = SplitTabs(line);
        if (columns.empty()) {
            for (const std::string& name : cells) {
                const int field = table.FieldIndex(name);
                if (field < 0) throw SourceError(source, number, "нет поля «" + name + "»");
                for (const int seen : columns) {
                    if (seen == field) {
                        throw SourceError(source, number, "поле «" + name + "» названо дважды");
                    }
                }
                columns.push_back(field);
            }
            continue;
        }
        if (cells.size() > columns.size()) {
            throw SourceError(source, number,
                              "ячеек больше, чем полей в первой строке (" +
                                  std::to_string(cells.size()) + " из " +
                                  std::to_string(columns.size()) + ")");
        }
        try {
            table.Append();
            for (std::size_t i = 0; i < cells.size(); ++i) table.SetField(columns[i], cells[i]);
            table.Post();
        } catch (const course::TableError& error) {
            throw SourceError(source, number, error.what());
        }
    }
    if (in.bad()) {
        throw std::runtime_error("не удалось прочитать «" + source +
                                 "»: " + file_replace::SystemErrorText(errno));
    }
    if (columns.empty()) throw SourceError(source, 1, "нет строки с именами полей");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Использование: velorna_tablegen ИСХОДНИК.tsv ТАБЛИЦА.dbf\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    if (Exists(target)) {
        std::cout << "«" << target << "» уже есть и остаётся как есть\n";
        return 0;
    }
    const std::string part = target + ".part";
    ::unlink(part.c_str());
    try {
        Generate(source, part);
    } catch (const std::exception& error) {
        ::unlink(part.c_str());
        std::cerr << "velorna_tablegen: " << error.what() << "\n";
        return 1;
    }
    // Linking, unlike renaming, never replaces a table that appeared meanwhile.
    const bool linked = ::link(part.c_str(), target.c_str()) == 0 || errno == EEXIST;
    const int error = errno;
    ::unlink(part.c_str());
    if (!linked) {
        std::cerr << "velorna_tablegen: не удалось записать «" << target
                  << "»: " << file_replace::SystemErrorText(error) << "\n";
        return 1;
    }
    return 0;
}
