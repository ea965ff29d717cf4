#include "shell/test_support/scripted_dialogs.h"

namespace shell::test_support {
namespace {

template <typename T>
T next(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}

}  // namespace

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"error", title, text});
}
void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"information", title, text});
}
Dialogs::Answer ScriptedDialogs::confirm(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"confirm", title, text});
    return next(answers, Answer::Cancel);
}
Dialogs::Answer ScriptedDialogs::confirmExit(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"confirmExit", title, text});
    return next(answers, Answer::Cancel);
}
Dialogs::Answer ScriptedDialogs::askSave(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"askSave", title, text});
    return next(answers, Answer::Cancel);
}
QString ScriptedDialogs::openFile(QWidget*, const QString& caption, const QString& filter) {
    shown.push_back({"openFile", caption, filter});
    return next(files, QString());
}
QString ScriptedDialogs::saveFile(QWidget*, const QString& caption, const QString& filter) {
    shown.push_back({"saveFile", caption, filter});
    return next(files, QString());
}

QStringList ScriptedDialogs::texts(const QString& kind) const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == kind) out << s.text;
    return out;
}

ScriptedDialogsGuard::ScriptedDialogsGuard() {
    auto owned = std::make_unique<ScriptedDialogs>();
    dialogs_ = owned.get();
    previous_ = setDialogs(std::move(owned));
}

ScriptedDialogsGuard::~ScriptedDialogsGuard() { setDialogs(std::move(previous_)); }

}  // namespace shell::test_support
