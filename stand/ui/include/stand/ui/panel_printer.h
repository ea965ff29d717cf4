#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "stand/line_timeline.h"
#include "stand/print_job.h"
#include "stand/simulated_printer.h"
#include "stand/stand_ports.h"
#include "stand/ui/line_chart.h"
#include "stand/ui/stand_panel.h"

// A character to a printer on LPT1: «Напечатать» runs the compatibility-mode handshake slowly,
// each phase on the timeline; the step-by-step mode lets the student put out the data and pulse
// STROBE# by hand. On the simulated stand a printer takes the place of the loopback plug while
// the panel is shown, and its paper shows what it received.
class PanelPrinter final : public stand::ui::StandPanel {
    Q_OBJECT
public:
    explicit PanelPrinter(stand::StandPorts& ports, QWidget* parent = nullptr,
                          stand::Clock& clock = stand::SteadyClock());
    ~PanelPrinter() override;

    void showPorts(const stand::StandPorts& ports) override;
    stand::SimulatedPrinter& printer() { return printer_; }
    bool printing() const { return job_ != nullptr; }

    QLabel* LabelPrinter;
    QLineEdit* PrintText;
    QComboBox* PrintCodePage;
    QPushButton* PrintButton;  // «Напечатать»
    QPushButton* StopButton;
    QCheckBox* StepMode;
    QPushButton* StepData;
    QCheckBox* StepStrobe;
    QLabel* StatusLines;
    QLabel* PhaseText;
    LineChart* Chart;  // D0..D7, STROBE#, BUSY, ACK#
    QPlainTextEdit* Paper;
    QPushButton* TearOff;
    QLabel* PrintMessage;
    QLabel* PortInfo;
    QTimer* TimerPrinter;

public Q_SLOTS:
    void PrintButtonClick();
    void StopButtonClick();
    void StepModeClick();
    void StepDataClick();
    void StepStrobeClick();
    void TearOffClick();
    void TimerPrinterTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildControls();
    QWidget* buildPaper();
    // The text's bytes, or none with the reason said.
    std::optional<std::string> textBytes();
    void writeControl(int value);
    void readStatus();
    void finishJob();
    void record();
    void showStatus();
    void showPaper();
    void say(const QString& message);
    void enableControls();
    bool simulated() const;

    stand::StandPorts& ports_;
    stand::Clock& clock_;
    stand::SimulatedPrinter printer_;
    std::unique_ptr<stand::PrintJob> job_;
    // The lines as the panel wrote and read them last.
    int data_ = 0;
    int control_ = 0;
    int status_ = -1;
    bool dataSet_ = false;
    std::size_t paperShown_ = 0;
};
