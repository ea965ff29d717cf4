#include "stand/ui/announce.h"

#include <QAccessible>
#include <QApplication>

namespace stand::ui {

void announce(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
    QWidget* focused = QApplication::focusWidget();
    if (focused && label->window()->isAncestorOf(focused)) {
        focused->setAccessibleDescription(text);
        QAccessibleEvent described(focused, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

}  // namespace stand::ui
