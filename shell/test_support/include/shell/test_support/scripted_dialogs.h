#pragma once

// Dialogs answered in advance by a test; every box shown is recorded.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "shell/dialogs.h"

namespace shell::test_support {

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

    void error(QWidget*, const QString& title, const QString& text) override;
    void information(QWidget*, const QString& title, const QString& text) override;
    Answer confirm(QWidget*, const QString& title, const QString& text) override;
    Answer confirmExit(QWidget*, const QString& title, const QString& text) override;
    Answer askSave(QWidget*, const QString& title, const QString& text) override;
    QString openFile(QWidget*, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget*, const QString& caption, const QString& filter) override;

    QStringList texts(const QString& kind) const;
};

// Installs a ScriptedDialogs for the lifetime of the guard.
class ScriptedDialogsGuard {
public:
    ScriptedDialogsGuard();
    ~ScriptedDialogsGuard();
    ScriptedDialogs& operator*() { return *dialogs_; }
    ScriptedDialogs* operator->() { return dialogs_; }

private:
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> previous_;
};

}  // namespace shell::test_support
