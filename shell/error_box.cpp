/*
 * Formats error messages and shows them through the current dialogs, also for exceptions that
 * escape a handler.
 */
#include "shell/error_box.h"

#include <QWidget>

#include "shell/dialogs.h"

namespace shell {

QString applicationTitle() { return QStringLiteral("Велорна"); }

QString errorBoxText(const QString& message) {
    // "Stop!" stays as it is, since "!" sorts before ".", while "Why?" becomes "Why?." and an
    // empty message becomes ".".
    if (!message.isEmpty() && message.back() <= QChar(u'.')) return message;
    return message + u'.';
}

void showErrorBox(QWidget* parent, const QString& message) {
    dialogs().error(parent, applicationTitle(), errorBoxText(message));
}

void guarded(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(parent, QString::fromUtf8(error.what()));
    }
}

}  // namespace shell
