#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "stand/com_stand.h"
#include "stand/port_access.h"
#include "stand/stand_ports.h"
#include "stand/ui/connector_picture.h"
#include "stand/ui/line_chart.h"
#include "stand/ui/register_value.h"
#include "stand/ui/stand_panel.h"

// The serial-port stand: DTR and RTS boxes, a picture of the 9-pin connector that Timer2 keeps up
// to date, and the magnet mode that Timer3 drives.
class PanelCOM final : public stand::ui::StandPanel {
    Q_OBJECT
public:
    explicit PanelCOM(stand::PortAccess& ports, QWidget* parent = nullptr);

    // Says which backend drives COM1.
    void ShowPortStatus(const stand::PortStatus& status);
    void showPorts(const stand::StandPorts& ports) override { ShowPortStatus(ports.Com()); }

    QLabel* Label10;
    QCheckBox* sCheckBox15;  // "Data"
    QCheckBox* sCheckBox16;  // line boxes DCD, RD, TD, DTR, GND, DSR, RTS, CTS, RI
    QCheckBox* sCheckBox17;
    QCheckBox* sCheckBox18;
    QCheckBox* sCheckBox19;
    QCheckBox* sCheckBox20;
    QCheckBox* sCheckBox21;
    QCheckBox* sCheckBox22;
    QCheckBox* sCheckBox23;
    QCheckBox* sCheckBox24;
    QLabel* sLabel43;
    ConnectorPicture* sPanel3;
    LineChart* Chart;  // the last ten seconds of the modem lines, under the connector
    std::array<PinBox*, 10> EditComPin{};  // EditComPin[1] .. EditComPin[9], by pin number
    QFrame* sPanel4;
    QCheckBox* CheckComStatus;
    RegisterValue* LabelComStatus0;
    RegisterValue* LabelComStatus4;
    RegisterValue* LabelComStatus6;
    QCheckBox* CheckMagnit;
    QLabel* PortInfo;
    QTimer* Timer2;
    QTimer* Timer3;

public Q_SLOTS:
    void sCheckBox15Click();
    void sCheckBox19Click();
    void sCheckBox22Click();
    void CheckComStatus1Click();
    void CheckMagnitClick();
    void Timer2Timer();
    void Timer3Timer();

private:
    QWidget* buildLineBoxes();
    QWidget* buildConnector();
    QFrame* buildRegisterGroup();
    QCheckBox* line(std::size_t index) const;
    void lineClick(std::size_t index);
    void run(const std::function<void()>& work);
    // The chart takes the lines as the panel last read or wrote them.
    void recordSeen();

    stand::ComStand stand_;
};
