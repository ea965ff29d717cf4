#pragma once

#include <string>
#include <vector>

// What the tree search dialog needs of the main window.
class TreeSearchTarget {
public:
    virtual ~TreeSearchTarget() = default;
    // Titles of the nodes of the contents tree, by absolute index.
    virtual std::vector<std::string> NodeTitles() const = 0;
    // Selects the node at `index` for opening and opens its page.
    virtual void OpenNode(int index) = 0;
};
