#include "course/tree.h"

#include <gtest/gtest.h>

#include "file_replace/test_support/thrown.h"

namespace course {
namespace {

using file_replace::test_support::ThrownMessage;
TEST(ContentsTree, IndicesFollowTheExpandedTreeFromTopToBottom) {
    ContentsTree tree;
    EXPECT_EQ(tree.AddTopLevel("A"), 0);
    EXPECT_EQ(tree.AddTopLevel("B"), 1);
    EXPECT_EQ(tree.AddChild(1, "B1"), 2);
    EXPECT_EQ(tree.AddChild(2, "B1a"), 3);
    // A child of an earlier node lands inside the tree and shifts the nodes after it.
    EXPECT_EQ(tree.AddChild(0, "A1"), 1);
    // B moved from 1 to 2 when A1 went in. Its new child goes after its whole subtree (B1 at 3,
    // B1a at 4), hence 5.
    EXPECT_EQ(tree.AddChild(2, "B2"), 5);
    EXPECT_EQ(tree.TitlesInOrder(), (std::vector<std::string>{"A", "A1", "B", "B1", "B1a", "B2"}));
    EXPECT_EQ(tree.Count(), 6u);
    EXPECT_EQ(tree.Title(3), "B1");
    EXPECT_EQ(tree.Parent(0), -1);
    EXPECT_EQ(tree.Parent(1), 0);
    EXPECT_EQ(tree.Parent(4), 3);
    EXPECT_EQ(tree.Parent(5), 2);
    // Here -1 stands for the level above the top nodes, matching what Parent returns for one of
    // them.
    EXPECT_EQ(tree.Children(-1), (std::vector<int>{0, 2}));
    EXPECT_EQ(tree.Children(2), (std::vector<int>{3, 5}));
    EXPECT_EQ(tree.Children(4), std::vector<int>{});
    EXPECT_EQ(tree.AddTopLevel("C"), 6);
}

TEST(ContentsTree, ABadIndexIsAnInvalidIndexError) {
    ContentsTree tree;
    tree.AddTopLevel("A");
    for (const int index : {-1, 1, 100}) {
        EXPECT_EQ(ThrownMessage<TreeError>([&] { tree.AddChild(index, "x"); }),
                  "Индекс узла дерева вне допустимых пределов: " + std::to_string(index) +
                      " (узлов в дереве: 1)");
        EXPECT_THROW(tree.Title(index), TreeError);
        EXPECT_THROW(tree.Parent(index), TreeError);
    }
    EXPECT_THROW(tree.Children(-2), TreeError);
    EXPECT_EQ(tree.Count(), 1u) << "a refused child is not added";
}

TEST(ContentsTree, ClearRemovesEveryNode) {
    ContentsTree tree;
    tree.AddTopLevel("A");
    tree.AddChild(0, "A1");
    tree.Clear();
    EXPECT_EQ(tree.Count(), 0u);
    EXPECT_TRUE(tree.Children(-1).empty());
    EXPECT_EQ(tree.AddTopLevel("B"), 0);
}

}  // namespace
}  // namespace course
