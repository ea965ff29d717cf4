/*
 * Answers a web page's JavaScript dialog with the program's own dialogs. The request is handled as
 * a plain QObject: its type, message and default text are read as properties, and the answer goes
 * back by calling dialogAccept or dialogReject by name. Each case of the switch gives exactly one
 * answer, since the page's script waits for it.
 */
#include "app/browser/page_dialogs.h"

#include <QInputDialog>
#include <QObject>
#include <QVariant>

#include "shell/dialogs.h"

namespace {

// The kinds of JavaScriptDialogRequest.DialogType.
enum Kind { kAlert, kConfirm, kPrompt, kBeforeUnload };

}  // namespace

void answerPageDialog(QWidget* parent, QObject* request) {
    const auto accept = [request](const QString& text) {
        QMetaObject::invokeMethod(request, "dialogAccept", Q_ARG(QString, text));
    };
    const auto reject = [request] { QMetaObject::invokeMethod(request, "dialogReject"); };
    const QString title = QStringLiteral("Сообщение страницы");
    const QString message = request->property("message").toString();
    using Answer = shell::Dialogs::Answer;
    switch (request->property("type").toInt()) {
        case kAlert:
            shell::dialogs().information(parent, title, message);
            return accept(QString());
        case kConfirm:
            if (shell::dialogs().confirm(parent, title, message) == Answer::Ok)
                return accept(QString());
            return reject();
        case kPrompt: {
            bool ok = false;
            const QString text =
                QInputDialog::getText(parent, title, message, QLineEdit::Normal,
                                      request->property("defaultText").toString(), &ok);
            // ok tells Cancel from an empty entry: OK on an empty field still accepts, with an
            // empty string.
            if (ok) return accept(text);
            return reject();
        }
        case kBeforeUnload:
            // The question is fixed; the request's own message is not shown here.
            if (shell::dialogs().confirm(parent, title, QStringLiteral("Покинуть эту страницу?")) ==
                Answer::Ok)
                return accept(QString());
            return reject();
        default:
            return reject();
    }
}
