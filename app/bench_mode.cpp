#include "app/bench_mode.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/browser/browser.h"
#include "app/browser/browser_view.h"
#include "app/form1.h"
#include "stand/ui/panel_com.h"

namespace {

void runStand(TForm1& window) {
    for (QAction* item : window.mainMenu()->actions())
        if (item->text() == QStringLiteral("Лабораторный стенд")) item->trigger();
    QTreeWidgetItemIterator node(window.treeView());
    if (*node) ++node;
    if (*node) window.treeView()->setCurrentItem(*node);
    window.panelCOM()->CheckComStatus->click();
    window.panelCOM()->CheckMagnit->click();
}

// Selects the item after the current one of the tree, the first after the last.
void selectNext(QTreeWidget* tree) {
    QTreeWidgetItemIterator next(tree);
    while (*next && tree->currentItem() && *next != tree->currentItem()) ++next;
    if (*next) ++next;
    tree->setCurrentItem(*next ? *next : tree->topLevelItem(0));
}

// Selects the tree's items in turn, each a pause after the page of the last has loaded.
void walkTree(TForm1& window) {
    auto shown = std::make_shared<int>(0);
    QObject::connect(window.browser(), &Browser::loadCompleted, &window, [&window, shown] {
        std::printf("page %d\n", ++*shown);
        std::fflush(stdout);
        QTimer::singleShot(kBenchWalkPauseMs, &window,
                           [&window] { selectNext(window.treeView()); });
    });
    selectNext(window.treeView());
}

}  // namespace

void attachBenchMode(TForm1& window) {
    const QByteArray mode = qgetenv("VELORNA_BENCH");
    if (mode.isEmpty()) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once =
        QObject::connect(window.browser(), &Browser::loadCompleted, &window, [&window, mode, once] {
            QObject::disconnect(*once);
            std::printf("start page shown\n");
            std::fflush(stdout);
            if (mode == "stand") runStand(window);
            if (mode == "walk") walkTree(window);
            if (mode == "scroll")
                window.browser()->view()->runJavaScript(QString::fromLatin1(kBenchScrollScript));
        });
}
