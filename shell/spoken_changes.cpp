#include "shell/spoken_changes.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace shell {

void highlightFirstItemOnOpen(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        if (!QAccessible::isActive()) return;
        // Once the menu is on screen; an item chosen by then (the mouse) stays.
        QTimer::singleShot(0, menu, [menu] {
            if (!menu->isVisible() || menu->activeAction()) return;
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(menu, &down);
        });
    });
}

}  // namespace shell
