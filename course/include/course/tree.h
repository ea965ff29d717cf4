#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace course {

// A node index that names no node. The message is Russian.
class TreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The contents tree: an ordered forest of titled nodes. A node is identified by its absolute
// index, its position in the fully expanded tree read from top to bottom; adding a child under
// an earlier node shifts the indices of the nodes after it, as in a real tree control.
class ContentsTree {
public:
    void Clear();
    int AddTopLevel(std::string title);                // returns the new node's index
    int AddChild(int parentIndex, std::string title);  // TreeError on a bad index
    std::size_t Count() const;
    const std::string& Title(int index) const;   // TreeError on a bad index
    int Parent(int index) const;                 // -1 for a top-level node
    std::vector<int> Children(int index) const;  // -1 gives the top-level nodes
    std::vector<std::string> TitlesInOrder() const;

private:
    struct Node {
        std::string title;
        int parent = -1;            // node id
        std::vector<int> children;  // node ids
        int index = 0;              // absolute index
        int size = 1;               // nodes in the subtree, the node itself included
    };

    int NodeAt(int index) const;  // node id; TreeError on a bad index
    int Insert(int parentId, std::string title);

    std::vector<Node> nodes_;    // by id, in the order they were added
    std::vector<int> order_;     // node ids by absolute index
    std::vector<int> topLevel_;  // node ids
};

}  // namespace course
