#include "app/browser/page_text.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QDialog* showPageText(QWidget* parent, const QString& title, const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("PageText"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Текст страницы")
                                           : QStringLiteral("Текст страницы: ") + title);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("PageTextView"));
    view->setAccessibleName(QStringLiteral("Текст страницы"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    view->setPlainText(text);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(view);
    dialog->resize(700, 500);
    dialog->show();
    view->setFocus(Qt::OtherFocusReason);
    return dialog;
}
