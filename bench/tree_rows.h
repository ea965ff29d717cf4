#pragma once

#include <string>
#include <vector>

// The rows both tree fill programs show: a section of chapters, each with sub-topics, some of
// them with points of their own.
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

}  // namespace bench
