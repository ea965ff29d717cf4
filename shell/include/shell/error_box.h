#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace shell {

// The application title, caption of every message box.
QString applicationTitle();

// The error's message with a full stop added, unless it already ends with "." or with a
// character that sorts before it.
QString errorBoxText(const QString& message);

// The standard error box: title "Велорна", error icon, OK.
void showErrorBox(QWidget* parent, const QString& message);

// Runs a handler; an error that escapes it is shown in the standard error box and the
// program goes on with what the handler changed before.
void guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace shell
