#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

#include "stand/lpt_stand.h"
#include "stand/port_access.h"
#include "stand/stand_ports.h"
#include "stand/ui/connector_picture.h"
#include "stand/ui/line_chart.h"
#include "stand/ui/register_value.h"
#include "stand/ui/stand_panel.h"

// The parallel-port stand: line boxes that set LPT1's data and control bits, and a picture of the
// 25-pin connector that Timer1 keeps up to date.
class PanelLPT final : public stand::ui::StandPanel {
    Q_OBJECT
public:
    explicit PanelLPT(stand::PortAccess& ports, QWidget* parent = nullptr);

    // Says which backend drives LPT1.
    void ShowPortStatus(const stand::PortStatus& status);
    void showPorts(const stand::StandPorts& ports) override { ShowPortStatus(ports.Lpt()); }

    QLabel* Label2;
    QCheckBox* sCheckBox1;  // "Data"
    QCheckBox* sCheckBox3;  // data line boxes, bits 0..7
    QCheckBox* sCheckBox4;
    QCheckBox* sCheckBox5;
    QCheckBox* sCheckBox6;
    QCheckBox* sCheckBox7;
    QCheckBox* sCheckBox8;
    QCheckBox* sCheckBox9;
    QCheckBox* sCheckBox10;
    QCheckBox* CheckBox_Control;  // "Control"
    QCheckBox* sCheckBox11;       // control line boxes, bits 0..3
    QCheckBox* sCheckBox12;
    QCheckBox* sCheckBox13;
    QCheckBox* sCheckBox14;
    QCheckBox* sCheckBox2;  // "Сменить направление"
    QLabel* Label33;
    ConnectorPicture* sPanel2;
    LineChart* Chart;               // the last ten seconds of every line, under the connector
    std::array<PinBox*, 26> Pin{};  // Pin[1] .. Pin[25], by pin number
    QFrame* sPanel1;
    QCheckBox* CheckLPTStatus;
    RegisterValue* LabStatus1;
    RegisterValue* LabStatus2;
    RegisterValue* LabStatus3;
    QLabel* PortInfo;
    QTimer* Timer1;

public Q_SLOTS:
    void sCheckBox1Click();
    void sCheckBox2Click();
    void sCheckBox3Click();
    void sCheckBox4Click();
    void sCheckBox5Click();
    void sCheckBox6Click();
    void sCheckBox7Click();
    void sCheckBox8Click();
    void sCheckBox9Click();
    void sCheckBox10Click();
    void sCheckBox11Click();
    void sCheckBox12Click();
    void sCheckBox13Click();
    void sCheckBox14Click();
    void CheckBox_ControlClick();
    void CheckLPTStatusClick();
    void Timer1Timer();

private:
    QWidget* buildLineColumns();
    QWidget* buildConnector();
    QFrame* buildRegisterGroup();
    void dataLineClick(std::size_t line);
    void controlLineClick(std::size_t line);
    void run(const std::function<void()>& work);
    // The chart takes the lines as the panel last read or wrote them.
    void recordSeen();

    QCheckBox* dataLine(std::size_t line) const;
    QCheckBox* controlLine(std::size_t line) const;

    stand::LptStand stand_;
};
