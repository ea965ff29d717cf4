/*
 * Keeps a tree of titled nodes that callers address by their position in depth-first order.
 * Inside, a node has a fixed id, its place in nodes_, and an index that moves; order_ turns an
 * index into an id, and the node's own index field leads back. Parents and children are stored as
 * ids, so an insertion need not rewrite them. Indices that callers hold may be out of date after
 * an insertion.
 */
#include "course/tree.h"

#include <utility>

namespace course {

void ContentsTree::Clear() {
    nodes_.clear();
    order_.clear();
    topLevel_.clear();
}

int ContentsTree::AddTopLevel(std::string title) { return Insert(-1, std::move(title)); }

int ContentsTree::AddChild(int parentIndex, std::string title) {
    return Insert(NodeAt(parentIndex), std::move(title));
}

// A new last child lands right after its parent's subtree; top-level nodes go to the end.
int ContentsTree::Insert(int parentId, std::string title) {
    const int id = static_cast<int>(nodes_.size());
    // A parent at index 2 with size 3 fills positions 2 to 4, so its new child goes to 5.
    const int index = parentId < 0 ? static_cast<int>(order_.size())
                                   : nodes_[parentId].index + nodes_[parentId].size;
    nodes_.push_back(Node{std::move(title), parentId, {}, index, 1});
    order_.insert(order_.begin() + index, id);
    // The new node already has its index; the nodes behind it have each moved one place.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < order_.size(); ++i) {
        ++nodes_[order_[i]].index;
    }
    if (parentId < 0) {
        topLevel_.push_back(id);
    } else {
        nodes_[parentId].children.push_back(id);
        // A size counts the node and all its descendants, so the whole chain up to the root grows
        // by one.
        for (int ancestor = parentId; ancestor >= 0; ancestor = nodes_[ancestor].parent) {
            ++nodes_[ancestor].size;
        }
    }
    return index;
}

int ContentsTree::NodeAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) {
        throw TreeError("Индекс узла дерева вне допустимых пределов: " + std::to_string(index) +
                        " (узлов в дереве: " + std::to_string(order_.size()) + ")");
    }
    return order_[static_cast<std::size_t>(index)];
}

std::size_t ContentsTree::Count() const { return order_.size(); }

const std::string& ContentsTree::Title(int index) const { return nodes_[NodeAt(index)].title; }

int ContentsTree::Parent(int index) const {
    const int parent = nodes_[NodeAt(index)].parent;
    return parent < 0 ? -1 : nodes_[parent].index;
}

std::vector<int> ContentsTree::Children(int index) const {
    // Here -1 asks for the top-level nodes; other indices out of range throw in NodeAt.
    const std::vector<int>& ids = index == -1 ? topLevel_ : nodes_[NodeAt(index)].children;
    std::vector<int> indices;
    indices.reserve(ids.size());
    for (const int id : ids) indices.push_back(nodes_[id].index);
    return indices;
}

std::vector<std::string> ContentsTree::TitlesInOrder() const {
    std::vector<std::string> titles;
    titles.reserve(order_.size());
    for (const int id : order_) titles.push_back(nodes_[id].title);
    return titles;
}

}  // namespace course
