// The trees of plain objects the web engine leaves under its view for each page's accessible
// nodes: those no interface refers to any longer go, all else stays.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QTimer>

#include "app/browser/accessible_leftovers.h"

namespace {

// An accessible interface of a plain object, as the engine registers one for a node.
class NodeInterface final : public QAccessibleObject {
public:
    using QAccessibleObject::QAccessibleObject;
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }
};

QAccessible::Id registerNode(QObject* node) {
    return QAccessible::registerAccessibleInterface(new NodeInterface(node));
}

// A page's tree as the engine makes it: a root with two nodes, the second with one of its own.
struct PageTree {
    explicit PageTree(QObject* view)
        : root(new QObject(view)), first(new QObject(root)), second(new QObject(root)),
          inner(new QObject(second)) {}

    QPointer<QObject> root, first, second, inner;
};

TEST(AccessibleLeftoversTest, TreesOfPagesGoneAreDeletedAndShownOnesKept) {
    QObject view;
    PageTree gone(&view);
    PageTree shown(&view);
    registerNode(shown.root);
    registerNode(shown.first);
    PageTree kept(&view);  // only a node deep inside still has its interface
    registerNode(kept.inner);
    // A page whose nodes had interfaces, all dropped since.
    PageTree dropped(&view);
    const QAccessible::Id rootId = registerNode(dropped.root);
    const QAccessible::Id innerId = registerNode(dropped.inner);
    QAccessible::deleteAccessibleInterface(rootId);
    QAccessible::deleteAccessibleInterface(innerId);

    EXPECT_EQ(dropAccessibleLeftovers(&view), 2);

    EXPECT_TRUE(gone.root.isNull());
    EXPECT_TRUE(gone.inner.isNull());
    EXPECT_TRUE(dropped.root.isNull());
    EXPECT_FALSE(shown.root.isNull());
    EXPECT_FALSE(shown.inner.isNull());
    EXPECT_FALSE(kept.root.isNull());
    EXPECT_EQ(dropAccessibleLeftovers(&view), 0);
}

TEST(AccessibleLeftoversTest, ObjectsOfOtherKindsAndLoneObjectsStay) {
    QObject view;
    QPointer<QObject> lone = new QObject(&view);
    QPointer<QObject> timer = new QTimer(&view);
    new QObject(timer);
    // A plain tree with an object of another kind inside.
    QPointer<QObject> mixed = new QObject(&view);
    new QTimer(mixed);

    EXPECT_EQ(dropAccessibleLeftovers(&view), 0);
    EXPECT_FALSE(lone.isNull());
    EXPECT_FALSE(timer.isNull());
    EXPECT_FALSE(mixed.isNull());
}

}  // namespace
