#include "shell/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "shell/focus_return.h"
#include "shell/save_prompt.h"

namespace shell {
namespace {

class QtDialogs final : public Dialogs {
public:
    void error(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    }
    void information(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.exec();
    }
    Answer confirm(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    Answer confirmExit(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    Answer askSave(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
        const SavePromptButtons buttons = addSavePromptButtons(box);
        box.exec();
        if (box.clickedButton() == buttons.ok) return Answer::Ok;
        if (box.clickedButton() == buttons.no) return Answer::No;
        return Answer::Cancel;
    }
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override {
        const FocusReturn back(parent);
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter) override {
        const FocusReturn back(parent);
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    }
};

std::unique_ptr<Dialogs>& installed() {
    // Created on first use, so it does not depend on the initialisation order of other globals.
    static std::unique_ptr<Dialogs> current = std::make_unique<QtDialogs>();
    return current;
}

}  // namespace

Dialogs& dialogs() { return *installed(); }

std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> replacement) {
    if (!replacement) replacement = std::make_unique<QtDialogs>();
    // After the swap `replacement` holds the former dialogs. If the caller drops the returned
    // pointer, references obtained earlier from dialogs() dangle.
    installed().swap(replacement);
    return replacement;
}

}  // namespace shell
