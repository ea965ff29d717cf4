#include "app/bench_mode.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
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
    window.standPanel<PanelCOM>()->CheckComStatus->click();
    window.standPanel<PanelCOM>()->CheckMagnit->click();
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
            if (mode == "scroll")
                window.browser()->view()->runJavaScript(QString::fromLatin1(kBenchScrollScript));
        });
}
