#pragma once

// Dialogs answered in advance by a test; every box shown is recorded.
#include <QString>
#include <QStringList>
#include <deque>

#include "shell/dialogs.h"

namespace shell::testing {

class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind;  // "error", "information", "confirm", "confirmExit", "askSave", "openFile",
                       // "saveFile"
        QString title;
        QString text;
    };

    std::deque<Answer> answers;  // for confirm and askSave; Cancel when empty
    std::deque<QString> files;   // for openFile and saveFile; cancelled when empty
    std::vector<Shown> shown;

    void error(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({"error", title, text});
    }
    void information(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({"information", title, text});
    }
    Answer confirm(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({"confirm", title, text});
        return next(answers, Answer::Cancel);
    }
    Answer confirmExit(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({"confirmExit", title, text});
        return next(answers, Answer::Cancel);
    }
    Answer askSave(QWidget*, const QString& title, const QString& text) override {
        shown.push_back({"askSave", title, text});
        return next(answers, Answer::Cancel);
    }
    QString openFile(QWidget*, const QString& caption, const QString& filter) override {
        shown.push_back({"openFile", caption, filter});
        return next(files, QString());
    }
    QString saveFile(QWidget*, const QString& caption, const QString& filter) override {
        shown.push_back({"saveFile", caption, filter});
        return next(files, QString());
    }

    QStringList texts(const QString& kind) const {
        QStringList out;
        for (const Shown& s : shown)
            if (s.kind == kind) out << s.text;
        return out;
    }

private:
    template <typename T>
    static T next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Installs a ScriptedDialogs for the lifetime of the guard.
class ScriptedDialogsGuard {
public:
    ScriptedDialogsGuard() {
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs_ = owned.get();
        previous_ = setDialogs(std::move(owned));
    }
    ~ScriptedDialogsGuard() { setDialogs(std::move(previous_)); }
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
};

}  // namespace shell::testing
