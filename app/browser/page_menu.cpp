/*
 * Builds and shows the context menu of a web page. What was clicked decides the items: a link puts
 * its own item on top, then an editable field gets the editing commands, selected text gets
 * copying, and anything else gets the navigation commands. Each item triggers a web action on the
 * view, so the engine does the work.
 */
#include "app/browser/page_menu.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>

#include "app/browser/browser_view.h"

namespace {

void addAction(QMenu* menu, BrowserView* view, const QString& caption,
               QWebEnginePage::WebAction action, bool enabled = true) {
    QAction* item = menu->addAction(caption);
    item->setEnabled(enabled);
    // The view is the connection's context, so the lambda cannot run once the view is gone.
    QObject::connect(item, &QAction::triggered, view,
                     [view, action] { view->triggerAction(action); });
}

}  // namespace

void showPageMenu(BrowserView* view, const QWebEngineContextMenuRequest& request) {
    using Edit = QWebEngineContextMenuRequest;
    // popup returns at once, so the menu lives on the heap and deletes itself on closing; nothing
    // in it refers to request after this call.
    auto* menu = new QMenu(view);
    menu->setObjectName(QStringLiteral("PageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!request.linkUrl().isEmpty()) {
        addAction(menu, view, QStringLiteral("Копировать адрес ссылки"),
                  QWebEnginePage::CopyLinkToClipboard);
        menu->addSeparator();
    }
    const Edit::EditFlags can = request.editFlags();
    if (request.isContentEditable()) {
        // The edit flags only grey items out: with nothing to undo, the item is shown but
        // disabled.
        addAction(menu, view, QStringLiteral("Отменить"), QWebEnginePage::Undo,
                  can & Edit::CanUndo);
        addAction(menu, view, QStringLiteral("Повторить"), QWebEnginePage::Redo,
                  can & Edit::CanRedo);
        menu->addSeparator();
        addAction(menu, view, QStringLiteral("Вырезать"), QWebEnginePage::Cut, can & Edit::CanCut);
        addAction(menu, view, QStringLiteral("Копировать"), QWebEnginePage::Copy,
                  can & Edit::CanCopy);
        addAction(menu, view, QStringLiteral("Вставить"), QWebEnginePage::Paste,
                  can & Edit::CanPaste);
        menu->addSeparator();
        addAction(menu, view, QStringLiteral("Выделить всё"), QWebEnginePage::SelectAll,
                  can & Edit::CanSelectAll);
    } else if (!request.selectedText().isEmpty()) {
        // Over a selected link both copying items appear, the one for the address and this one.
        addAction(menu, view, QStringLiteral("Копировать"), QWebEnginePage::Copy);
    } else {
        addAction(menu, view, QStringLiteral("Назад"), QWebEnginePage::Back, view->canGoBack());
        addAction(menu, view, QStringLiteral("Вперёд"), QWebEnginePage::Forward,
                  view->canGoForward());
        addAction(menu, view, QStringLiteral("Обновить"), QWebEnginePage::Reload);
    }
    menu->popup(view->mapToGlobal(request.position()));
}
