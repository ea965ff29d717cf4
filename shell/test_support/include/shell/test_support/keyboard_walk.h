#pragma once

// Walks a window with Tab alone, as a keyboard user does, and reads each stop through the
// accessibility interface, as a screen reader does.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace shell::test_support {

// Where Tab may stop: a shown, enabled control of the window that takes the focus by Tab. Of an
// exclusive group of radio buttons Tab stops at one; the group stands for its buttons.
inline QWidget* tabStopOf(QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || !button->isCheckable()) return widget;
    if (button->group() && button->group()->exclusive()) return button->parentWidget();
    if (button->autoExclusive()) return button->parentWidget();
    return widget;
}

inline QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()) continue;
        QWidget* stop = tabStopOf(widget);
        if (!stops.contains(stop)) stops << stop;
    }
    return stops;
}

inline QString describeWidget(const QWidget* widget) {
    if (!widget) return QStringLiteral("(nothing)");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += u'#' + widget->objectName();
    return text;
}

struct TabWalk {
    QList<QWidget*> stops;  // the focus after each key, in order
    bool cameBack = false;  // the focus returned to where the walk began
    QStringList faults;     // stops a screen reader would not hear as focused and named
};

// Presses Tab (or Shift+Tab) from the focus at `start` until the focus comes back to it, at most
// twice as often as the window has stops.
inline TabWalk walkWithTab(QWidget* start, bool backwards = false) {
    TabWalk walk;
    start->setFocus(Qt::TabFocusReason);
    QWidget* window = start->window();
    const qsizetype stops = tabStops(window).size();
    const qsizetype limit = 2 * stops + 2;
    for (qsizetype key = 0; key < limit; ++key) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        walk.stops << now;
        if (!now) {
            walk.faults << QStringLiteral("the focus left every control after ") +
                               describeWidget(from);
            break;
        }
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(now);
        if (!node || !node->state().focused)
            walk.faults << describeWidget(now) + QStringLiteral(" is not told as focused");
        else if (node->text(QAccessible::Name).trimmed().isEmpty())
            walk.faults << describeWidget(now) + QStringLiteral(" has no name");
        // A control that is not the window's only one must give the focus up.
        if (now == from && stops > 1) {
            walk.faults << describeWidget(now) + QStringLiteral(" keeps the focus");
            break;
        }
        if (now == start) {
            walk.cameBack = true;
            break;
        }
    }
    return walk;
}

// The stops of the window that a walk in both directions from `start` never reached.
inline QStringList unreachedStops(QWidget* start, const TabWalk& forward, const TabWalk& back) {
    QStringList missing;
    for (QWidget* stop : tabStops(start->window())) {
        bool reached = stop == start;
        for (const TabWalk* walk : {&forward, &back})
            for (QWidget* at : walk->stops) reached |= at && (at == stop || tabStopOf(at) == stop);
        if (!reached) missing << describeWidget(stop);
    }
    return missing;
}

}  // namespace shell::test_support
