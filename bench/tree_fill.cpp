// Fills the contents tree of the main window from a course table of ROWS rows, RUNS times, and
// prints the median time of one fill in microseconds: reading the section from the table,
// building the contents and filling the tree widget of the shown window.
// Usage: velorna_tree_fill ROWS RUNS
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "bench/tree_fill_common.h"
#include "course/table.h"
#include "shell/qstr.h"
#include "shell/webengine_env.h"

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 50;
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    QDir(programDir).mkpath(QStringLiteral("Info"));
    QFile start(programDir + QStringLiteral("Info/index.html"));
    if (!start.open(QIODevice::WriteOnly)) return 1;
    start.write("<html><body></body></html>");
    start.close();
    {
        course::Table table;
        table.Open(shell::fromQ(programDir) + "Info/table.dbf");
        int index = 0;
        for (const bench::TreeRow& row : bench::treeRows(rows)) {
            table.Append();
            table.SetField("abs_ind", std::to_string(index++));
            table.SetField("teory_lev", std::to_string(row.parent < 0 ? 0 : row.parent));
            table.SetField("teory", row.title);
            table.Post();
        }
    }
    // A table the fill refuses is told here: the window would report it in a modal box.
    try {
        course::Table table;
        table.Open(shell::fromQ(programDir) + "Info/table.dbf");
        course::ContentsTree contents;
        course::FillContentsTree(table, "Teory", contents);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    MainWindowOptions options;
    options.programDir = programDir;
    options.forceSimulatedStand = true;
    TForm1 window(options);
    window.show();
    QApplication::processEvents();
    bench::printMedianFill(runs, [&] { window.TreeviewDownLoad("Teory"); });
    return 0;
}
