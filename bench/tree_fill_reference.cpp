// The reference of the tree fill: a bare QTreeWidget in a shown window, filled with the same
// rows one item at a time into the live tree, as a plain program would. Prints the median time
// of one fill in microseconds. Usage: velorna_tree_fill_reference ROWS RUNS
#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/tree_fill_common.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::stoi(argv[1]) : 1000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 50;
    const std::vector<bench::TreeRow> rows = bench::treeRows(count);

    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(225, 600);
    tree.show();
    QApplication::processEvents();
    bench::printMedianFill(runs, [&] {
        tree.clear();
        std::vector<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const bench::TreeRow& row : rows) {
            auto* item = row.parent < 0 ? new QTreeWidgetItem(&tree)
                                        : new QTreeWidgetItem(items[std::size_t(row.parent)]);
            item->setText(0, QString::fromStdString(row.title));
            items.push_back(item);
        }
    });
    return 0;
}
