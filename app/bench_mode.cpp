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
#include "shell/mnemonic.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_com_byte.h"
#include "stand/printer_text.h"
#include "stand/ui/panel_printer.h"

namespace {

// Enters the stand section and selects its node at `index` of the expanded tree.
void openStandNode(TForm1& window, int index) {
    for (QAction* item : window.mainMenu()->actions())
        if (shell::shownText(item->text()) == QStringLiteral("Лабораторный стенд")) item->trigger();
    QTreeWidgetItemIterator node(window.treeView());
    for (int i = 0; i < index && *node; ++i) ++node;
    if (*node) window.treeView()->setCurrentItem(*node);
}

void runStand(TForm1& window) {
    openStandNode(window, 1);
    window.standPanel<PanelCOM>()->CheckComStatus->click();
    window.standPanel<PanelCOM>()->CheckMagnit->click();
}

// The slow handshake of the longest text, some fifty seconds.
void runPrinter(TForm1& window) {
    openStandNode(window, 2);
    PanelPrinter* panel = window.standPanel<PanelPrinter>();
    panel->PrintText->setText(QString(static_cast<int>(stand::kMaxPrintedCharacters), u'Ж'));
    panel->PrintButton->click();
}

// One frame after another at 2 baud, or one 1000-byte burst after another at 115 200 baud with RBR
// read at every DR.
void runByte(TForm1& window, bool burst) {
    openStandNode(window, 3);
    PanelCOMByte* panel = window.standPanel<PanelCOMByte>();
    panel->Settings->setSettings({burst ? 1 : 57600, 8, stand::Parity::kNone, false});
    panel->ReadAtOnceBox->setChecked(burst);
    panel->ByteEdit->setText(burst ? QString(1000, u'U') : QStringLiteral("A"));
    auto* again = new QTimer(panel);
    QObject::connect(again, &QTimer::timeout, panel, [panel] {
        if (!panel->FrameTimer->isActive()) panel->SendButton->click();
    });
    again->start(100);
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
            if (mode == "printer") runPrinter(window);
            if (mode == "byte" || mode == "burst") runByte(window, mode == "burst");
            if (mode == "walk") walkTree(window);
            if (mode == "scroll")
                window.browser()->view()->runJavaScript(QString::fromLatin1(kBenchScrollScript));
        });
}
