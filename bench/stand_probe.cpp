// The stand panels alone in a window, without the page viewer, polling the simulated stand with
// the lines moving: the LPT panel with data and control lines flipped by their boxes, the COM
// panel with the magnet. Prints the process's CPU time over the run, or the cost of a paint.
// Usage: velorna_stand_probe lpt|com [--seconds=N] [--without-chart] [--paint-cost]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/project1.h"
#include "stand/simulated_ports.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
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

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    SetUpApplication();
    const QStringList arguments = QApplication::arguments();
    const bool com = arguments.contains(QStringLiteral("com"));
    int seconds = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--seconds="))) seconds = argument.mid(10).toInt();
    }

    stand::SimulatedLpt lptPorts;
    stand::SimulatedCom comPorts;
    PanelLPT lpt(lptPorts);
    PanelCOM panelCom(comPorts);
    QWidget* panel = com ? static_cast<QWidget*>(&panelCom) : &lpt;
    LineChart* chart = com ? panelCom.Chart : lpt.Chart;
    panel->setWindowTitle(QStringLiteral("Стенд"));
    panel->resize(1000, 760);
    panel->show();
    if (arguments.contains(QStringLiteral("--without-chart"))) chart->hide();
    if (!QTest::qWaitForWindowExposed(panel)) return 1;

    QTimer flips;
    int tick = 0;
    if (com) {
        panelCom.CheckComStatus->click();
        panelCom.CheckMagnit->click();
    } else {
        lpt.CheckLPTStatus->click();
        QObject::connect(&flips, &QTimer::timeout, [&] {
            ++tick;
            lpt.sCheckBox3->click();                      // D0, looped back to SR3
            if (tick % 3 == 0) lpt.sCheckBox6->click();   // D3, looped back to SR6
            if (tick % 4 == 0) lpt.sCheckBox12->click();  // C1
        });
        flips.start(700);
    }

    if (arguments.contains(QStringLiteral("--paint-cost"))) {
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);  // a full window of polls
        }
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
