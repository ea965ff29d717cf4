#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "stand/byte_input.h"
#include "stand/line_timeline.h"
#include "stand/serial_echo.h"
#include "stand/stand_ports.h"
#include "stand/uart_session.h"
#include "stand/ui/line_chart.h"
#include "stand/ui/line_settings_box.h"
#include "stand/ui/stand_panel.h"

// One byte over the serial line: the line's settings as the register values they make, a byte
// typed as a character or a number, its frame on the TD and RD rows of a chart and the UART's
// registers as they change. On the simulated stand a 16550 model with the loopback plug, or a
// far end of other settings, answers; on a real port the byte goes out through termios and its
// echo comes back through the plug.
class PanelCOMByte final : public stand::ui::StandPanel {
    Q_OBJECT
public:
    explicit PanelCOMByte(stand::StandPorts& ports, QWidget* parent = nullptr,
                          stand::Clock& clock = stand::SteadyClock());

    void showPorts(const stand::StandPorts& ports) override;

    QLabel* TitleLabel = nullptr;
    LineSettingsBox* Settings = nullptr;
    QLabel* DivisorRegisters = nullptr;  // DLL and DLM
    QLabel* LineControlRegister = nullptr;
    QCheckBox* FarEndBox = nullptr;
    LineSettingsBox* FarSettings = nullptr;
    QComboBox* ByteFormBox = nullptr;
    QLineEdit* ByteEdit = nullptr;
    QPushButton* SendButton = nullptr;
    QCheckBox* ReadAtOnceBox = nullptr;
    QLabel* InputError = nullptr;
    QLabel* TransmitRegister = nullptr;  // THR
    QLabel* ReceiveRegister = nullptr;   // RBR
    QLabel* LineStatusRegister = nullptr;
    QPushButton* ReadRbrButton = nullptr;
    QPushButton* ReadLsrButton = nullptr;
    QComboBox* ZoomBox = nullptr;
    LineChart* Chart = nullptr;
    QLabel* FrameLabel = nullptr;
    QLabel* ReceivedLabel = nullptr;
    QLabel* PortInfo = nullptr;
    QTimer* FrameTimer = nullptr;

public Q_SLOTS:
    void SendButtonClick();
    void ReadRbrButtonClick();
    void ReadLsrButtonClick();
    void FrameTimerTimer();

private:
    QWidget* buildSettings();
    QWidget* buildSending();
    QWidget* buildRegisters();
    QWidget* buildChart();
    // Writes DLL, DLM and LCR of the model from the boxes and shows their values.
    void settingsChanged();
    void farEndChanged();
    void zoomChanged();
    stand::ByteForm byteForm() const;
    void showRegisters();
    // Records the wires' edges up to now on the chart.
    void feedChart();
    void announceArrivals();
    void sendOnDevice(stand::SerialCom& device, std::uint8_t byte);
    void pollDevice();
    // The time the zoomed view gives one exchange: our frame and the far end's answer.
    std::int64_t exchangeNs() const;

    stand::StandPorts& ports_;
    stand::Clock& clock_;
    stand::UartSession session_;
    std::int64_t fedUntil_ = 0;
    std::int64_t lastRecorded_ = 0;
    std::int64_t registersShown_ = 0;
    stand::UartSession::Arrivals arrivals_;  // since the last announcement
    std::unique_ptr<stand::SerialEcho> echo_;
    const stand::SerialCom* echoDevice_ = nullptr;  // the device the echo is awaited on
    int echoFd_ = -1;
    stand::SerialWire computed_;  // the frame sent on a real port, as computed
    std::int64_t computedEnd_ = 0;
    std::string portStatus_;
};
