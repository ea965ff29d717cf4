#include "shell/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace shell {
namespace {

// A check box or radio button. Qt's own interface toggles the mark without a click, so the
// program's handlers, bound to clicks, never learn of the change.
class ClickingToggle final : public QAccessibleWidget {
public:
    ClickingToggle(QAbstractButton* button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (text.isEmpty() && kind == QAccessible::Name) {
            text = button()->text();
            text.remove(u'&');
        }
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (button()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == toggleAction() && !button()->shortcut().isEmpty()) {
            return {button()->shortcut().toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The application with its open pop-up menus. Qt keeps pop-up windows out of the application's
// children, though a menu names the application as its parent: without this a menu dropped
// down from a button or opened with the right mouse button is nowhere in the tree.
class ApplicationWithPopups final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(openPopups().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const QList<QMenu*> popups = openPopups();
        if (index - windows >= popups.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(popups.at(index - windows));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child) return window;
        const auto popup = openPopups().indexOf(child->object());
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(popup);
    }

private:
    // Shown menus that are not a sub-menu: those hang under their item in a menu or menu bar.
    static QList<QMenu*> openPopups() {
        QList<QMenu*> popups;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (menu && menu->isVisible() && !isSubMenu(menu)) popups << menu;
        }
        return popups;
    }

    static bool isSubMenu(const QMenu* menu) {
        for (const QObject* owner : menu->menuAction()->associatedObjects()) {
            if (qobject_cast<const QMenu*>(owner) || qobject_cast<const QMenuBar*>(owner)) {
                return true;
            }
        }
        return false;
    }
};

QAccessibleInterface* ourInterfaces(const QString& className, QObject* object) {
    if (className == QLatin1String("QCheckBox")) {
        return new ClickingToggle(static_cast<QAbstractButton*>(object), QAccessible::CheckBox);
    }
    if (className == QLatin1String("QRadioButton")) {
        return new ClickingToggle(static_cast<QAbstractButton*>(object), QAccessible::RadioButton);
    }
    if (object == qApp && className == QLatin1String("QApplication")) {
        return new ApplicationWithPopups;
    }
    return nullptr;
}

}  // namespace

void nameInnerControls(QWidget* window) {
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        if (menu->accessibleName().isEmpty())
            menu->setAccessibleName(QString(menu->title()).remove(u'&'));
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // Qt's own button for the overflow, under the name it gives it.
        auto* more = bar->findChild<QAbstractButton*>(QStringLiteral("qt_toolbar_ext_button"));
        if (more && more->accessibleName().isEmpty()) {
            more->setAccessibleName(QStringLiteral("Остальные кнопки: ") + bar->windowTitle());
        }
    }
}

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&ourInterfaces);
        return true;
    }();
    (void)installed;
}

}  // namespace shell
