#include "shell/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace shell {

void enterMenuBar(QWidget* window) {
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar || !bar->isVisible() || bar->activeAction()) return;
    // Qt has no call for the menu bar's keyboard mode: it enters it on Alt pressed and released
    // alone, the same events the window system delivers.
    for (const QEvent::Type type :
         {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent alt(type, Qt::Key_Alt,
                      type == QEvent::KeyRelease ? Qt::NoModifier : Qt::AltModifier);
        QApplication::sendEvent(window, &alt);
    }
}

void openByF10(QMenuBar* bar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { enterMenuBar(bar->window()); });
}

}  // namespace shell
