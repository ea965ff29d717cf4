#pragma once

// Walks the tree of accessible objects below a window as a screen reader does.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace shell::test_support {

// Roles a user operates; each needs a name of its own.
inline bool isControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::Table:
        case QAccessible::MenuBar:
        case QAccessible::ToolBar:
        case QAccessible::PopupMenu:
        case QAccessible::MenuItem:
        case QAccessible::PageTabList:
        case QAccessible::PageTab:
        case QAccessible::ColumnHeader:
        case QAccessible::RowHeader:
        case QAccessible::ScrollBar:
            return true;
        default:
            return false;
    }
}

// Visits every shown accessible object below `root`, the root included.
inline void walkAccessible(QAccessibleInterface* root,
                           const std::function<void(QAccessibleInterface*)>& visit, int depth = 0) {
    if (!root || !root->isValid() || depth > 60) return;
    if (root->state().invisible) return;
    visit(root);
    const int count = root->childCount();
    for (int i = 0; i < count; ++i) walkAccessible(root->child(i), visit, depth + 1);
}

// Where an accessible object sits, for failure messages.
inline QString describeAccessible(QAccessibleInterface* node) {
    QStringList path;
    for (QAccessibleInterface* at = node; at; at = at->parent()) {
        QObject* object = at->object();
        QString step = object ? QString::fromLatin1(object->metaObject()->className()) : "?";
        if (object && !object->objectName().isEmpty()) step += u'#' + object->objectName();
        path.prepend(step);
        if (object && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) break;
    }
    return path.join(QStringLiteral(" > ")) +
           QStringLiteral(" [role 0x%1]").arg(static_cast<int>(node->role()), 0, 16);
}

// The shown controls below `window` that have no name.
inline QStringList unnamedControls(QObject* window) {
    QStringList found;
    walkAccessible(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* node) {
        if (!isControl(node->role())) return;
        if (node->role() == QAccessible::MenuItem && node->state().invisible) return;
        if (node->text(QAccessible::Name).trimmed().isEmpty()) found << describeAccessible(node);
    });
    return found;
}

}  // namespace shell::test_support
