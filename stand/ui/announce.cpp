#include "stand/ui/announce.h"

#include <QAccessible>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace stand::ui {
namespace {

// Takes the announced description away when its widget loses the focus.
class DescriptionReset final : public QObject {
public:
    explicit DescriptionReset(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(QStringLiteral("DescriptionReset"));
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::FocusOut) {
            widget_->setAccessibleDescription(QString());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
};

}  // namespace

void announce(QWidget* widget, const QString& text) {
    if (!widget->findChild<DescriptionReset*>(QString(), Qt::FindDirectChildrenOnly)) {
        new DescriptionReset(widget);
    }
    if (widget->accessibleDescription() == text) {
        QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        widget->setAccessibleDescription(text);
    }
}

void announceRegister(QWidget* widget, const QString& registerName, int value) {
    announce(widget, registerName + u' ' + QString::number(value));
}

}  // namespace stand::ui
