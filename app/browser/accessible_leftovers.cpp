#include "app/browser/accessible_leftovers.h"

#include <QAccessible>
#include <QObject>
#include <vector>

namespace {

bool isPlainObject(const QObject* object) {
    return object->metaObject() == &QObject::staticMetaObject;
}

// Whether `object` and everything below it are plain objects without an accessible interface.
bool isLeftover(QObject* object) {
    if (!isPlainObject(object) || QAccessible::queryAccessibleInterface(object)) return false;
    for (QObject* child : object->children())
        if (!isLeftover(child)) return false;
    return true;
}

}  // namespace

int dropAccessibleLeftovers(QObject* view) {
    std::vector<QObject*> leftovers;
    for (QObject* child : view->children())
        if (!child->children().isEmpty() && isLeftover(child)) leftovers.push_back(child);
    for (QObject* tree : leftovers) delete tree;
    return static_cast<int>(leftovers.size());
}
