#include "stand/ui/announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace stand::ui {
namespace {

// A label of one pixel under the window's widgets, shown anew with each announcement: Orca
// speaks a notification that becomes showing.
class Announcer final : public QLabel {
public:
    explicit Announcer(QWidget* window) : QLabel(window) {
        setObjectName(QStringLiteral("Announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette unseen = palette();
        unseen.setColor(QPalette::WindowText, Qt::transparent);
        setPalette(unseen);
        setGeometry(0, 0, 1, 1);
        hide();
    }
};

class AnnouncerInterface final : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* announcerInterface(const QString&, QObject* object) {
    if (dynamic_cast<Announcer*>(object)) {
        return new AnnouncerInterface(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void announce(QWidget* widget, const QString& text) {
    static const bool installed = (QAccessible::installFactory(&announcerInterface), true);
    (void)installed;
    QWidget* window = widget->window();
    auto* announcer = dynamic_cast<Announcer*>(
        window->findChild<QLabel*>(QStringLiteral("Announcer"), Qt::FindDirectChildrenOnly));
    if (!announcer) announcer = new Announcer(window);
    announcer->hide();
    announcer->setText(text);
    announcer->show();
    announcer->lower();
}

void announceRegister(QWidget* widget, const QString& registerName, int value) {
    announce(widget, registerName + u' ' + QString::number(value));
}

void showAndAnnounce(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
    announce(label, text);
}

}  // namespace stand::ui
