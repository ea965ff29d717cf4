#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace shell {

// Message boxes and file dialogs, replaceable so that tests can answer them in advance.
class Dialogs {
public:
    enum class Answer { Ok, Cancel, No };

    virtual ~Dialogs() = default;
    // Error icon, OK.
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // Plain box with OK.
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    // Question with OK and Cancel.
    virtual Answer confirm(QWidget* parent, const QString& title, const QString& text) = 0;
    // The question before leaving: buttons named "OK" and "Cancel" in every language, as its
    // text refers to them by these names.
    virtual Answer confirmExit(QWidget* parent, const QString& title, const QString& text) = 0;
    // Warning with No, OK and Cancel in that order.
    virtual Answer askSave(QWidget* parent, const QString& title, const QString& text) = 0;
    // An empty string when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
};

// The dialogs in use; real Qt dialogs unless a test installed others.
Dialogs& dialogs();
// Installs `replacement` and returns the previous one (nullptr restores the real dialogs).
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> replacement);

}  // namespace shell
