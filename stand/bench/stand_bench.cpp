// Cost of one poll tick on the simulated stand: the register logic alone, and the panel's timer
// handler with its labels and pin boxes (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "stand/com_stand.h"
#include "stand/lpt_stand.h"
#include "stand/stand_ports.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

void BM_LptPollTick(benchmark::State& state) {
    // The true argument keeps the ports on the simulated stand, so the timing covers register
    // logic and no device I/O.
    stand::StandPorts ports(stand::SystemDeviceCalls(), true);
    stand::LptStand lpt(ports);
    int data = 0;
    for (auto _ : state) {
        // A new byte on each pass moves the looped-back status bits too, so the poll does not
        // decode the same picture every time; the mask wraps 256 to 0.
        ports.Out32(stand::kLptData, ++data & 0xFF);
        benchmark::DoNotOptimize(lpt.Poll());
    }
}
BENCHMARK(BM_LptPollTick);

void BM_ComPollTick(benchmark::State& state) {
    stand::StandPorts ports(stand::SystemDeviceCalls(), true);
    stand::ComStand com(ports);
    for (auto _ : state) {
        // The loopback returns RTS as CTS, so successive steps alternate: CTS off writes 0x02,
        // which raises CTS, and the next step writes 0x01.
        com.MagnetTick();
        benchmark::DoNotOptimize(com.Poll());
    }
}
BENCHMARK(BM_ComPollTick);

void BM_PanelLptTimer1Tick(benchmark::State& state) {
    stand::StandPorts ports(stand::SystemDeviceCalls(), true);
    PanelLPT panel(ports);
    panel.show();
    int data = 0;
    for (auto _ : state) {
        ports.Out32(stand::kLptData, ++data & 0xFF);
        panel.Timer1Timer();
    }
}
BENCHMARK(BM_PanelLptTimer1Tick);

void BM_PanelComTimer2Tick(benchmark::State& state) {
    stand::StandPorts ports(stand::SystemDeviceCalls(), true);
    PanelCOM panel(ports);
    panel.show();
    for (auto _ : state) {
        panel.Timer3Timer();
        panel.Timer2Timer();
    }
}
BENCHMARK(BM_PanelComTimer2Tick);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while being constructed;
    // offscreen lets the panels show without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
