#include "stand/ui/panel_lpt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "shell/test_support/clicks.h"
#include "stand/simulated_ports.h"
#include "stand/test_support/recording_port.h"

namespace {

using shell::test_support::click;
using stand::test_support::Read;
using stand::test_support::RecordingPort;
using stand::test_support::Write;
using Calls = std::vector<stand::test_support::PortCall>;

class PanelLptTest : public ::testing::Test {
protected:
    PanelLptTest() {
        panel.resize(1000, 700);
        panel.show();
    }
    QColor Base(int pin) const {
        return panel.Pin[static_cast<std::size_t>(pin)]->palette().color(QPalette::Disabled,
                                                                         QPalette::Base);
    }

    // Must stay declared before the panel: members are built in this order and destroyed in
    // reverse, so the port outlives the panel that refers to it.
    RecordingPort port;
    PanelLPT panel{port};
};

TEST_F(PanelLptTest, ElementsCarryTheirCaptionsAndStartUnchecked) {
    // The fixture has already shown its own panel, so the hidden start is checked on a second one.
    // Both share the port, so the empty call list at the end covers both constructors.
    PanelLPT fresh(port);
    EXPECT_TRUE(fresh.isHidden());
    EXPECT_EQ(panel.Label2->text(), " Лабораторный стенд для работы с LPT-портом");
    EXPECT_EQ(panel.sCheckBox1->text(), "Data");
    EXPECT_TRUE(panel.sCheckBox1->font().bold());
    EXPECT_EQ(panel.CheckBox_Control->text(), "Control");
    EXPECT_TRUE(panel.CheckBox_Control->font().bold());
    EXPECT_EQ(panel.sCheckBox3->text(), "Линия данных (смещение +0, бит 0 , pin 2 )");
    EXPECT_EQ(panel.sCheckBox10->text(), "Линия данных (смещение +0, бит 7 , pin 9 )");
    EXPECT_EQ(panel.sCheckBox14->text(), "Линия управления (смещение +2, бит 3 , pin 17 )");
    EXPECT_EQ(panel.sCheckBox2->text(), "Сменить направление");
    EXPECT_EQ(panel.Label33->text(), "Контакты параллельного порта LPT");
    EXPECT_TRUE(panel.Label33->font().underline());
    EXPECT_EQ(panel.CheckLPTStatus->text(), "Status");
    EXPECT_EQ(panel.LabStatus1->text(), "LabStatus1");
    EXPECT_EQ(panel.LabStatus2->text(), "LabStatus2");
    EXPECT_EQ(panel.LabStatus3->text(), "LabStatus3");
    for (const char* row : {"ofs: +0 --->", "ofs: +1 --->", "ofs: +2 --->", "CR0", "db7", "SR4",
                            "SR3", "CR3", "GND----------------------------------------GND"}) {
        // These captions are searched for by exact text among all the child labels, as the test
        // has no member to reach them by.
        bool found = false;
        for (const QLabel* label : panel.findChildren<QLabel*>()) found |= label->text() == row;
        EXPECT_TRUE(found) << row;
    }
    for (const QCheckBox* box : panel.findChildren<QCheckBox*>()) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    // In milliseconds: ten polls a second once the timer runs, and none before the user asks for
    // them.
    EXPECT_EQ(panel.Timer1->interval(), 100);
    EXPECT_FALSE(panel.Timer1->isActive());
    EXPECT_TRUE(port.calls.empty());
}

TEST_F(PanelLptTest, PinsAreLaidOutLikeTheConnector) {
    for (int pin = 1; pin <= 25; ++pin) {
        const PinBox* box = panel.Pin[static_cast<std::size_t>(pin)];
        // ASSERT rather than EXPECT, since the next lines dereference the box.
        ASSERT_NE(box, nullptr) << pin;
        EXPECT_EQ(box->text(), QString::number(pin));
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->objectName(), QStringLiteral("Pin%1").arg(pin));
    }
    const auto x = [&](int pin) { return panel.Pin[static_cast<std::size_t>(pin)]->x(); };
    const auto y = [&](int pin) { return panel.Pin[static_cast<std::size_t>(pin)]->y(); };
    for (int pin = 2; pin <= 13; ++pin) {
        EXPECT_EQ(y(pin), y(1));
        EXPECT_GT(x(pin), x(pin - 1));
    }
    // Starts at 15 because each pin is compared with the one before it, and pins 13 and 14 are in
    // different rows.
    for (int pin = 15; pin <= 25; ++pin) {
        EXPECT_EQ(y(pin), y(14));
        EXPECT_GT(x(pin), x(pin - 1));
    }
    EXPECT_GT(y(14), y(1));
    // Shifted by half a box: pin 14 sits between pins 1 and 2.
    EXPECT_EQ(x(14), (x(1) + x(2)) / 2);
}

TEST_F(PanelLptTest, ALineBoxClickedByTheUserInvertsItsBitAndChecksData) {
    port.registers[stand::kLptData] = 0x80;
    click(panel.sCheckBox5);
    EXPECT_EQ(port.calls, (Calls{Read(stand::kLptData, 0x80), Write(stand::kLptData, 0x84)}));
    EXPECT_TRUE(panel.sCheckBox5->isChecked());
    EXPECT_TRUE(panel.sCheckBox1->isChecked());

    click(panel.sCheckBox5);
    EXPECT_EQ(port.registers[stand::kLptData], 0x80);
    EXPECT_FALSE(panel.sCheckBox5->isChecked());
    EXPECT_TRUE(panel.sCheckBox1->isChecked());
}

TEST_F(PanelLptTest, UncheckingAMasterWritesZeroAndUnchecksItsTable) {
    click(panel.sCheckBox3);
    click(panel.sCheckBox9);
    click(panel.sCheckBox12);
    click(panel.sCheckBox2);
    port.calls.clear();

    click(panel.sCheckBox1);
    EXPECT_EQ(port.calls, (Calls{Write(stand::kLptData, 0)}));
    EXPECT_FALSE(panel.sCheckBox1->isChecked());
    EXPECT_FALSE(panel.sCheckBox3->isChecked());
    EXPECT_FALSE(panel.sCheckBox9->isChecked());
    EXPECT_TRUE(panel.sCheckBox12->isChecked());

    port.calls.clear();
    click(panel.CheckBox_Control);
    EXPECT_EQ(port.calls, (Calls{Write(stand::kLptControl, 0)}));
    EXPECT_FALSE(panel.sCheckBox12->isChecked());
    EXPECT_TRUE(panel.sCheckBox2->isChecked());
}

TEST_F(PanelLptTest, TheKeyboardWorksTheBoxesToo) {
    panel.sCheckBox4->setFocus();
    // Space toggles the focused box and must take the same path as the mouse: bit 1 is inverted
    // and Data becomes checked.
    QTest::keyClick(panel.sCheckBox4, Qt::Key_Space);
    EXPECT_EQ(port.registers[stand::kLptData], 0x02);
    EXPECT_TRUE(panel.sCheckBox1->isChecked());
}

TEST_F(PanelLptTest, OnlyTheStatusBoxSwitchesTimer1) {
    click(panel.sCheckBox3);
    click(panel.sCheckBox2);
    EXPECT_FALSE(panel.Timer1->isActive());
    click(panel.CheckLPTStatus);
    EXPECT_TRUE(panel.Timer1->isActive());
    panel.hide();
    EXPECT_TRUE(panel.Timer1->isActive());
    panel.CheckLPTStatus->click();
    EXPECT_FALSE(panel.Timer1->isActive());
}

TEST_F(PanelLptTest, APollColoursEveryPinAndTellsAScreenReader) {
    // Only bit 3 of status and bit 1 of control are set, so outside the data lines just pins 15
    // and 14 may light up. Pins show the raw register bits: SR7 is 0 here and pin 11 stays off,
    // with no correction for the inverted BUSY input.
    port.registers[stand::kLptData] = 0xFF;
    port.registers[stand::kLptStatus] = 0x08;
    port.registers[stand::kLptControl] = 0x02;
    // A pin that is off must look like an ordinary enabled field although its box is disabled,
    // hence the Active group here against the Disabled one in Base.
    const QColor off = QApplication::palette().color(QPalette::Active, QPalette::Base);

    panel.Timer1Timer();

    EXPECT_EQ(panel.LabStatus1->text(), "255");
    EXPECT_EQ(panel.LabStatus2->text(), "8");
    EXPECT_EQ(panel.LabStatus3->text(), "2");
    for (int pin = 2; pin <= 9; ++pin) EXPECT_EQ(Base(pin), QColor(255, 0, 0)) << pin;
    EXPECT_EQ(Base(15), QColor(255, 0, 0));
    EXPECT_EQ(Base(14), QColor(255, 0, 0));
    for (int pin : {1, 10, 11, 12, 13, 16, 17}) EXPECT_EQ(Base(pin), off) << pin;
    for (int pin = 18; pin <= 25; ++pin) EXPECT_EQ(Base(pin), off) << pin;
    EXPECT_EQ(panel.Pin[2]->accessibleName(), "Контакт 2, db0, включён");
    EXPECT_EQ(panel.Pin[11]->accessibleName(), "Контакт 11, SR7, выключен");
    EXPECT_EQ(panel.Pin[20]->accessibleName(), "Контакт 20, GND");

    // A second poll with the bits cleared shows that colour and spoken name also go back, not only
    // on.
    port.registers[stand::kLptData] = 0;
    panel.Timer1Timer();
    EXPECT_EQ(Base(2), off);
    EXPECT_EQ(panel.Pin[2]->accessibleName(), "Контакт 2, db0, выключен");
}

TEST(PanelLptSimulatedTest, PollingGoesOnWhileThePanelIsHidden) {
    stand::SimulatedLpt lpt;
    PanelLPT panel(lpt);
    // Written before polling starts, so the first poll already finds D0 raised.
    lpt.Out32(stand::kLptData, 0x01);
    panel.CheckLPTStatus->click();
    ASSERT_TRUE(panel.isHidden());
    QElapsedTimer clock;
    clock.start();
    // Waits with a running event loop, since the timer cannot fire without one. The label loses
    // its initial text at the first poll; the limit of ten seconds keeps a dead timer from hanging
    // the test.
    while (panel.LabStatus1->text() == "LabStatus1" && clock.elapsed() < 10000) {
        QTest::qWait(20);
    }
    EXPECT_EQ(panel.LabStatus1->text(), "1");
    // 0x80 from the idle BUSY input plus 0x08 from D0 looped back to SR3.
    EXPECT_EQ(panel.LabStatus2->text(), QString::number(0x88));
    EXPECT_TRUE(panel.Pin[15]->isOn());  // D0 looped back to SR3
}

TEST(PanelLptStatusTest, ShowsWhichBackendDrivesThePort) {
    RecordingPort port;
    PanelLPT panel(port);
    stand::PortStatus status;
    status.port = "LPT1";
    status.device = "/dev/parport0";
    // The status is filled in by hand, so the refusal is shown without opening a device.
    status.tried = true;
    status.error = EACCES;
    panel.ShowPortStatus(status);
    EXPECT_TRUE(panel.PortInfo->text().contains("группу lp"));
}

}  // namespace
