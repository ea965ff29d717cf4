#include "stand/ui/panel_com.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "shell/test_support/clicks.h"
#include "shell/test_support/scripted_dialogs.h"
#include "stand/com_stand.h"
#include "stand/simulated_ports.h"
#include "stand/stand_entry.h"
#include "stand/stand_ports.h"
#include "stand/test_support/fake_device_calls.h"
#include "stand/test_support/recording_port.h"

namespace {

using shell::test_support::click;
using stand::test_support::Read;
using stand::test_support::RecordingPort;
using stand::test_support::Write;
using Calls = std::vector<stand::test_support::PortCall>;

class PanelComTest : public ::testing::Test {
protected:
    PanelComTest() {
        panel.resize(1200, 700);
        panel.show();
    }
    QColor Base(int pin) const {
        return panel.EditComPin[static_cast<std::size_t>(pin)]->palette().color(QPalette::Disabled,
                                                                                QPalette::Base);
    }

    // The panel is built on this port and must be declared after it, which also makes it the first
    // to be destroyed.
    RecordingPort port;
    PanelCOM panel{port};
};

TEST_F(PanelComTest, ElementsCarryTheirCaptionsWithTheirBlanks) {
    EXPECT_EQ(panel.Label10->text(), " Лабораторный стенд для работы с COM-портом");
    EXPECT_EQ(panel.sCheckBox15->text(), "Data");
    EXPECT_TRUE(panel.sCheckBox15->font().bold());
    // Neighbouring literals join into one caption, so the blanks at the end and start of the
    // pieces all count in the comparison.
    EXPECT_EQ(panel.sCheckBox20->text(),
              "GND                                               (                              "
              "        pin 5 ) ---- pin 5");
    EXPECT_EQ(panel.sCheckBox19->text(),
              "DTR Регистр управления модемом   (смещение +4, бит 0 ,       pin 4 ) --> pin 6");
    EXPECT_EQ(panel.sLabel43->text(), "Контакты последовательного порта COM1");
    EXPECT_TRUE(panel.sLabel43->font().underline());
    EXPECT_EQ(panel.CheckComStatus->text(), "Status");
    EXPECT_EQ(panel.CheckMagnit->text(), "Магнит");
    EXPECT_EQ(panel.LabelComStatus0->text(), "LabStatus1");
    EXPECT_EQ(panel.LabelComStatus4->text(), "LabStatus2");
    EXPECT_EQ(panel.LabelComStatus6->text(), "LabStatus3");
    for (const char* text : {"ofs: +0 --->", "ofs: +4 --->", "ofs: +6 --->", "DCD", "RD", "TD",
                             "DTR", "GND", "DSR", "RTS", "CTS", "RI"}) {
        bool found = false;
        // The captions belong to labels that the test reaches by text, so the whole widget tree is
        // searched, nested children included.
        for (const QLabel* label : panel.findChildren<QLabel*>()) found |= label->text() == text;
        EXPECT_TRUE(found) << text;
    }
    EXPECT_EQ(panel.Timer2->interval(), 100);
    EXPECT_EQ(panel.Timer3->interval(), 100);
    EXPECT_FALSE(panel.Timer2->isActive());
    EXPECT_FALSE(panel.Timer3->isActive());
}

// The captions keep their columns on the screen; a screen reader hears the same words without
// the blanks and arrows that lay them out.
TEST_F(PanelComTest, LineBoxesAreSpokenWithoutTheirLayout) {
    const QCheckBox* boxes[] = {panel.sCheckBox16, panel.sCheckBox17, panel.sCheckBox18,
                                panel.sCheckBox19, panel.sCheckBox20, panel.sCheckBox21,
                                panel.sCheckBox22, panel.sCheckBox23, panel.sCheckBox24};
    for (std::size_t i = 0; i < stand::kComLines.size(); ++i) {
        const QCheckBox* box = boxes[i];
        EXPECT_EQ(box->text(), QString::fromUtf8(stand::kComLines[i].caption));
        const QString name = QAccessible::queryAccessibleInterface(const_cast<QCheckBox*>(box))
                                 ->text(QAccessible::Name);
        EXPECT_EQ(name, QString::fromUtf8(stand::kComLines[i].spokenName));
        EXPECT_EQ(name, name.simplified()) << box->objectName().toStdString();
        for (const char* layout : {"<-", "->", "--", "(", ")", " ,"})
            EXPECT_FALSE(name.contains(QLatin1String(layout))) << name.toStdString();
        // The signal and what the caption says of its pin.
        EXPECT_TRUE(name.startsWith(box->text().section(u' ', 0, 0) + u',')) << name.toStdString();
        const QString pin = box->text().section(QStringLiteral("pin "), 1, 1).section(u' ', 0, 0);
        EXPECT_TRUE(name.contains(QStringLiteral("контакт ") + pin)) << name.toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel.sCheckBox19)->text(QAccessible::Name),
              "DTR, регистр управления модемом, смещение +4, бит 0, контакт 4, к контакту 6");
}

TEST_F(PanelComTest, PinsAreLaidOutLikeTheNinePinConnector) {
    // The array is indexed by the pin number itself, with pins running from 1 to 9.
    const auto box = [&](int pin) { return panel.EditComPin[static_cast<std::size_t>(pin)]; };
    for (int pin = 1; pin <= 9; ++pin) {
        ASSERT_NE(box(pin), nullptr);
        EXPECT_EQ(box(pin)->text(), QString::number(pin));
        EXPECT_EQ(box(pin)->objectName(), QStringLiteral("EditComPin%1").arg(pin));
        EXPECT_FALSE(box(pin)->isEnabled());
    }
    for (int pin = 2; pin <= 5; ++pin) EXPECT_EQ(box(pin)->y(), box(1)->y());
    for (int pin = 7; pin <= 9; ++pin) EXPECT_EQ(box(pin)->y(), box(6)->y());
    EXPECT_GT(box(6)->y(), box(1)->y());
    // The lower row is shifted by half a step: pin 6 sits midway between 1 and 2, and pin 9
    // between 4 and 5.
    EXPECT_EQ(box(6)->x(), (box(1)->x() + box(2)->x()) / 2);
    EXPECT_EQ(box(9)->x(), (box(4)->x() + box(5)->x()) / 2);
}

TEST_F(PanelComTest, DtrAndRtsClicksInvertTheirBitsAndCheckData) {
    click(panel.sCheckBox19);
    EXPECT_EQ(port.calls,
              (Calls{Read(stand::kComModemControl, 0), Write(stand::kComModemControl, 0x01)}));
    EXPECT_TRUE(panel.sCheckBox15->isChecked());
    click(panel.sCheckBox22);
    EXPECT_EQ(port.registers[stand::kComModemControl], 0x03);
    click(panel.sCheckBox19);
    EXPECT_EQ(port.registers[stand::kComModemControl], 0x02);
    EXPECT_FALSE(panel.sCheckBox19->isChecked());
}

TEST_F(PanelComTest, PlainBoxesOnlyTakeTheirMarkAndDataUnchecksAllNine) {
    for (QCheckBox* box :
         {panel.sCheckBox16, panel.sCheckBox17, panel.sCheckBox18, panel.sCheckBox20,
          panel.sCheckBox21, panel.sCheckBox23, panel.sCheckBox24}) {
        click(box);
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_TRUE(port.calls.empty());
    EXPECT_FALSE(panel.sCheckBox15->isChecked());

    click(panel.sCheckBox19);
    port.calls.clear();
    click(panel.sCheckBox15);
    EXPECT_EQ(port.calls, (Calls{Write(stand::kComModemControl, 0)}));
    for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
        if (box == panel.CheckComStatus || box == panel.CheckMagnit) continue;
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
}

TEST_F(PanelComTest, AnyNonZeroDataLightsRdAndTdButNeverGround) {
    // An unlit pin keeps the normal base colour of an enabled field although the box is disabled,
    // hence the Active group here.
    const QColor off = QApplication::palette().color(QPalette::Active, QPalette::Base);
    // RD and TD do not follow a bit of their own: a nonzero data register lights both, as 0x40
    // does here, shown as 64 on the label. In the modem status 0x10 is CTS, pin 8.
    port.registers[stand::kComData] = 0x40;
    port.registers[stand::kComModemStatus] = 0x10;
    panel.Timer2Timer();
    EXPECT_EQ(Base(2), QColor(255, 0, 0));
    EXPECT_EQ(Base(3), QColor(255, 0, 0));
    EXPECT_EQ(Base(8), QColor(255, 0, 0));
    EXPECT_EQ(Base(5), off);
    EXPECT_EQ(panel.LabelComStatus0->text(), "64");
    EXPECT_EQ(panel.LabelComStatus6->text(), "16");
    EXPECT_EQ(panel.EditComPin[8]->accessibleName(), "Контакт 8, CTS, включён");
    // Ground has no on or off state, so its name ends after the signal.
    EXPECT_EQ(panel.EditComPin[5]->accessibleName(), "Контакт 5, GND");
    port.registers[stand::kComData] = 0;
    panel.Timer2Timer();
    EXPECT_EQ(Base(2), off);
    EXPECT_EQ(Base(3), off);
}

TEST_F(PanelComTest, TimersAreSwitchedOnlyByTheirBoxes) {
    click(panel.sCheckBox19);
    EXPECT_FALSE(panel.Timer2->isActive());
    EXPECT_FALSE(panel.Timer3->isActive());
    click(panel.CheckComStatus);
    EXPECT_TRUE(panel.Timer2->isActive());
    EXPECT_FALSE(panel.Timer3->isActive());
    click(panel.CheckMagnit);
    EXPECT_TRUE(panel.Timer3->isActive());
    panel.hide();
    EXPECT_TRUE(panel.Timer2->isActive());
    EXPECT_TRUE(panel.Timer3->isActive());
    port.calls.clear();
    panel.CheckMagnit->click();
    EXPECT_FALSE(panel.Timer3->isActive());
    EXPECT_TRUE(panel.sCheckBox19->isChecked());
    EXPECT_EQ(port.Writes(), (Calls{Write(stand::kComModemControl, 0)}));
}

TEST(PanelComSimulatedTest, MagnetTicksAlternateDtrAndRts) {
    stand::SimulatedCom com;
    PanelCOM panel(com);
    panel.CheckMagnit->click();
    for (int tick = 0; tick < 6; ++tick) {
        // The magnet step writes the lines and the poll then reads them back into the pins. In the
        // opposite order the pins would show the previous tick.
        panel.Timer3Timer();
        panel.Timer2Timer();
        // RTS comes first: ticks 0, 2 and 4 raise RTS, and ticks 1, 3 and 5 raise DTR.
        const bool dtr = tick % 2 == 1;
        EXPECT_EQ(panel.EditComPin[4]->isOn(), dtr) << tick;   // DTR
        EXPECT_EQ(panel.EditComPin[7]->isOn(), !dtr) << tick;  // RTS
        EXPECT_EQ(panel.EditComPin[6]->isOn(), dtr) << tick;   // DSR, wired to DTR
        EXPECT_EQ(panel.EditComPin[8]->isOn(), !dtr) << tick;  // CTS, wired to RTS
    }
}

TEST(PanelComAdapterTest, ACdcAcmAdapterIsToldAtTheFootWithTheLabsItCannotServe) {
    stand::test_support::FakeDeviceCalls calls;
    calls.devices = {{"/dev/ttyACM0", 7}};
    calls.folders["/dev"] = {"ttyACM0"};
    stand::StandPorts ports(calls, false);
    PanelCOM panel(ports);
    stand::EnterStand(ports);
    panel.showPorts(ports);
    EXPECT_TRUE(panel.PortInfo->text().startsWith("COM1: USB-адаптер, /dev/ttyACM0. "));
    EXPECT_TRUE(panel.PortInfo->text().contains("CTS и DSR активными"));
    EXPECT_TRUE(panel.PortInfo->text().contains("ЛР 4 «Линии DTR и RTS» и ЛР 5"));
}

TEST(PanelComAdapterTest, APulledOutAdapterIsToldAtTheFootWithoutAnErrorBox) {
    shell::test_support::ScriptedDialogsGuard dialogs;
    stand::test_support::FakeDeviceCalls calls;
    calls.devices = {{"/dev/ttyUSB0", 7}};
    calls.folders["/dev"] = {"ttyUSB0"};
    stand::StandPorts ports(calls, false);
    PanelCOM panel(ports);
    ports.OnStatusChange([&] { panel.ShowPortStatus(ports.Com()); });
    stand::EnterStand(ports);
    panel.ShowPortStatus(ports.Com());
    EXPECT_EQ(panel.PortInfo->text(), "COM1: USB-адаптер, /dev/ttyUSB0");

    calls.failures[TIOCMGET] = EIO;
    for (int tick = 0; tick < 3; ++tick) panel.Timer2Timer();
    EXPECT_TRUE(panel.PortInfo->text().contains("/dev/ttyUSB0) перестал отвечать"));
    EXPECT_TRUE(dialogs->shown.empty());
}

}  // namespace
