#pragma once

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// What both tree fill programs share: the rows they show, and the timing of the fills.
namespace bench {

struct TreeRow {
    int parent;  // absolute index of the parent node, -1 for a top-level node
    std::string title;
};

// Chapters every ten rows, five topics in each, the last topic with four points. The first
// chapter's topics are top-level: a place of 0 in the course table means the top level.
inline std::vector<TreeRow> treeRows(int count) {
    std::vector<TreeRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const int chapter = index - index % 10;
        int parent = index % 10 == 0 ? -1 : (index % 10 < 6 ? chapter : chapter + 5);
        if (parent == 0) parent = -1;
        rows.push_back({parent, "Тема " + std::to_string(index) + ": регистры порта"});
    }
    return rows;
}

// Runs `fill` `runs` times, the window processing its events between the runs, and prints the
// median time of one run in microseconds.
template <typename Fill>
void printMedianFill(int runs, Fill fill) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        fill();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                .count());
        QApplication::processEvents();
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    std::printf("%.0f\n", times[static_cast<std::size_t>(runs / 2)]);
}

}  // namespace bench
