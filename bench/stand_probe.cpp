// The stand panels polling the simulated stand with the lines moving: the LPT panel with data and
// control lines flipped by their boxes, the COM panel with "Status" and "Магнит". Alone in a
// window, or "--in-main-window" in the program's main window beside its page viewer. Prints the
// CPU time of the process and its children (the web engine's) over the run, or the cost of a
// paint. Built twice: velorna_stand_probe with the line chart, and the reference
// velorna_stand_probe_reference, whose panels show no chart (its ring still takes the readings).
// "byte" and "burst" run the panel «Передача байта COM1» on the simulated stand instead: one
// frame after another at 2 baud, or one 1000-byte burst after another at 115 200 baud with RBR
// read at every DR.
// Usage: velorna_stand_probe[_reference] lpt|com|byte|burst [--seconds=N] [--in-main-window]
//        [--paint-cost]
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "app/form1.h"
#include "app/project1.h"
#include "shell/webengine_env.h"
#include "stand/simulated_ports.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_com_byte.h"
#include "stand/ui/panel_lpt.h"

namespace {

// The fields of /proc/PID/stat after the command's closing bracket, from the state on.
QList<QByteArray> statOf(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = file.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

// CPU milliseconds of this process and of all below it: the web engine's zygote and renderers.
double cpuMilliseconds() {
    QMap<long long, QList<long long>> children;
    QMap<long long, long long> ticks;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        const QList<QByteArray> fields = number ? statOf(entry) : QList<QByteArray>();
        if (fields.size() < 13) continue;
        children[fields[1].toLongLong()].append(pid);                    // ppid, field 4
        ticks[pid] = fields[11].toLongLong() + fields[12].toLongLong();  // utime + stime
    }
    long long total = 0;
    QList<long long> pending{static_cast<long long>(::getpid())};
    while (!pending.isEmpty()) {
        const long long pid = pending.takeLast();
        total += ticks.value(pid);
        pending += children.value(pid);
    }
    return 1000.0 * static_cast<double>(total) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Mean time of one paint of the chart's plot, the part redrawn at every poll, with a full
// window of changes on every line: into an image, and on the screen through the backing store.
void printPaintCost(LineChart& chart) {
    const QRect plot = chart.plotRect();
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kPaints = 2000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kPaints; ++i) chart.render(&image, plot.topLeft(), QRegion(plot));
    const double image_us = clock.nsecsElapsed() / 1000.0 / kPaints;
    clock.restart();
    for (int i = 0; i < kPaints; ++i) chart.repaint(plot);
    const double screen_us = clock.nsecsElapsed() / 1000.0 / kPaints;
    std::printf("paint of the plot: %.1f us into an image, %.1f us on the screen\n", image_us,
                screen_us);
}

QAction* actionNamed(QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    shell::prepareWebEngineProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    shell::preparePageAccessibility();
    SetUpApplication();
    const QStringList arguments = QApplication::arguments();
    const bool com = arguments.contains(QStringLiteral("com"));
    const bool burst = arguments.contains(QStringLiteral("burst"));
    const bool byteMode = burst || arguments.contains(QStringLiteral("byte"));
    int seconds = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--seconds="))) seconds = argument.mid(10).toInt();
    }

    stand::SimulatedLpt lptPorts;
    stand::SimulatedCom comPorts;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<PanelLPT> ownLpt;
    std::unique_ptr<PanelCOM> ownCom;
    PanelLPT* lpt = nullptr;
    PanelCOM* panelCom = nullptr;
    QWidget* window = nullptr;
    if (byteMode) {
        stand::StandPorts simulated(stand::SystemDeviceCalls(), true);
        PanelCOMByte panel(simulated);
        panel.setWindowTitle(QStringLiteral("Стенд"));
        panel.resize(1000, 760);
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel)) return 1;
        panel.Settings->setSettings({burst ? 1 : 57600, 8, stand::Parity::kNone, false});
        panel.ReadAtOnceBox->setChecked(burst);
        panel.ByteEdit->setText(burst ? QString(1000, QLatin1Char('U')) : QStringLiteral("A"));
        QTimer again;
        QObject::connect(&again, &QTimer::timeout, [&panel] {
            if (!panel.FrameTimer->isActive()) panel.SendButton->click();
        });
        again.start(100);
        QTest::qWait(1000);
        const double cpuBefore = cpuMilliseconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(std::max(seconds, 1) * 1000);
        std::printf("%.1f %.1f\n", cpuMilliseconds() - cpuBefore,
                    static_cast<double>(wall.elapsed()));
        return 0;
    }
    if (arguments.contains(QStringLiteral("--in-main-window"))) {
        windows = std::make_unique<ProgramWindows>(
            MainWindowOptions{QCoreApplication::applicationDirPath() + u'/', true, {}, {}});
        TForm1& form1 = windows->mainWindow();
        form1.showMaximized();
        if (!QTest::qWaitForWindowExposed(&form1)) return 1;
        QTest::qWait(1500);  // the start page
        actionNamed(form1, QStringLiteral("Лабораторный стенд"))->trigger();
        if (com) form1.treeView()->setCurrentItem(form1.treeView()->topLevelItem(1));
        lpt = form1.standPanel<PanelLPT>();
        panelCom = form1.standPanel<PanelCOM>();
        window = &form1;
    } else {
        ownLpt = std::make_unique<PanelLPT>(lptPorts);
        ownCom = std::make_unique<PanelCOM>(comPorts);
        lpt = ownLpt.get();
        panelCom = ownCom.get();
        window = com ? static_cast<QWidget*>(panelCom) : lpt;
        window->setWindowTitle(QStringLiteral("Стенд"));
        window->resize(1000, 760);
        window->show();
    }
    LineChart* chart = com ? panelCom->Chart : lpt->Chart;
#ifdef VELORNA_STAND_PROBE_REFERENCE
    chart->hide();
#endif
    if (!QTest::qWaitForWindowExposed(window)) return 1;

    QTimer flips;
    int tick = 0;
    if (com) {
        panelCom->CheckComStatus->click();
        panelCom->CheckMagnit->click();
    } else {
        lpt->CheckLPTStatus->click();
        QObject::connect(&flips, &QTimer::timeout, [&] {
            ++tick;
            lpt->sCheckBox3->click();                      // D0, looped back to SR3
            if (tick % 3 == 0) lpt->sCheckBox6->click();   // D3, looped back to SR6
            if (tick % 4 == 0) lpt->sCheckBox12->click();  // C1
        });
        flips.start(700);
    }

    if (arguments.contains(QStringLiteral("--paint-cost"))) {
        QTest::qWait(10000);  // a full window of polls
        printPaintCost(*chart);
        return 0;
    }
    if (seconds <= 0) return QApplication::exec();

    QTest::qWait(1000);  // settled
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    const double cpu = cpuMilliseconds() - cpuBefore;
    std::printf("%.1f %.1f\n", cpu, static_cast<double>(wall.elapsed()));
    return 0;
}
