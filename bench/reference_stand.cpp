// The reference of the stand benchmark: the serial-port panel on the simulated stand in a
// maximized window without a web view, with polling and the magnet switched on. Prints
// "start page shown" when it runs, so that the benchmark drives it like the program.
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

#include "stand/device_calls.h"
#include "stand/stand_ports.h"
#include "stand/ui/panel_com.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    stand::StandPorts ports(stand::SystemDeviceCalls(), true);
    QMainWindow window;
    auto* panel = new PanelCOM(ports, &window);
    window.setCentralWidget(panel);
    window.showMaximized();
    QTimer::singleShot(0, &window, [panel] {
        std::printf("start page shown\n");
        std::fflush(stdout);
        panel->CheckComStatus->click();
        panel->CheckMagnit->click();
    });
    return QApplication::exec();
}
