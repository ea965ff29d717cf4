#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <functional>
#include <ostream>

#include "shell/test_support/clicks.h"
#include "stand/test_support/recording_port.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

using stand::test_support::Read;
using stand::test_support::RecordingPort;
using stand::test_support::Write;
using Calls = std::vector<stand::test_support::PortCall>;

// What switch access and screen readers do: the box's own "Toggle" action.
void toggleAction(QCheckBox* box) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->actionInterface(), nullptr);
    ASSERT_TRUE(node->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

void spaceKey(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

struct Way {
    const char* name;
    std::function<void(QCheckBox*)> toggle;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failed parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

const Way kWays[] = {
    {"mouse", shell::test_support::click},
    {"keyboard", spaceKey},
    {"accessibility action", toggleAction},
};

class PanelWaysTest : public ::testing::TestWithParam<Way> {
protected:
    template <class Panel>
    void showPanel(Panel& panel) {
        panel.resize(1200, 800);
        panel.show();
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // Panels are locals of the test bodies, so they are destroyed before this port, which they
    // refer to.
    RecordingPort port;
};

TEST_P(PanelWaysTest, ADataLineBoxWritesItsBitAndChecksTheMaster) {
    PanelLPT panel(port);
    showPanel(panel);
    GetParam().toggle(panel.sCheckBox3);
    EXPECT_TRUE(panel.sCheckBox3->isChecked());
    EXPECT_TRUE(panel.sCheckBox1->isChecked());
    // Checking the master from the program runs no handler: one read and one write.
    EXPECT_EQ(port.calls, (Calls{Read(stand::kLptData, 0), Write(stand::kLptData, 0x01)}));

    port.calls.clear();
    // The line box has checked the master by now, so this toggle unchecks it: zero is written and
    // the line's mark goes too.
    GetParam().toggle(panel.sCheckBox1);
    EXPECT_FALSE(panel.sCheckBox1->isChecked());
    EXPECT_FALSE(panel.sCheckBox3->isChecked());
    EXPECT_EQ(port.Writes(), (Calls{Write(stand::kLptData, 0)}));
}

TEST_P(PanelWaysTest, StatusStartsAndStopsThePoll) {
    PanelLPT lpt(port);
    showPanel(lpt);
    GetParam().toggle(lpt.CheckLPTStatus);
    EXPECT_TRUE(lpt.Timer1->isActive());
    GetParam().toggle(lpt.CheckLPTStatus);
    EXPECT_FALSE(lpt.Timer1->isActive());

    PanelCOM com(port);
    showPanel(com);
    GetParam().toggle(com.CheckComStatus);
    EXPECT_TRUE(com.Timer2->isActive());
    GetParam().toggle(com.CheckMagnit);
    EXPECT_TRUE(com.Timer3->isActive());
    port.calls.clear();
    GetParam().toggle(com.CheckMagnit);
    EXPECT_FALSE(com.Timer3->isActive());
    // Timer2 is still running at this point, so writes alone are compared and the reads of a poll
    // cannot disturb the result.
    EXPECT_EQ(port.Writes(), (Calls{Write(stand::kComModemControl, 0)}));
}

TEST_P(PanelWaysTest, TheDtrBoxFlipsItsModemControlBit) {
    PanelCOM panel(port);
    showPanel(panel);
    GetParam().toggle(panel.sCheckBox19);
    EXPECT_TRUE(panel.sCheckBox15->isChecked());
    EXPECT_EQ(port.Writes(), (Calls{Write(stand::kComModemControl, 0x01)}));
    // A box without a handler only takes its mark.
    port.calls.clear();
    GetParam().toggle(panel.sCheckBox23);
    EXPECT_TRUE(panel.sCheckBox23->isChecked());
    EXPECT_TRUE(port.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PanelWaysTest, ::testing::ValuesIn(kWays),
                         [](const auto& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "accessibility action" becomes "accessibility_action".
                             // The names must also differ from one another.
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

TEST(RegisterValueTest, TellsItsRegisterAndValue) {
    RecordingPort port;
    PanelLPT lpt(port);
    EXPECT_EQ(lpt.LabStatus1->accessibleName(), "Регистр данных, смещение +0");
    port.registers[stand::kLptData] = 17;
    port.registers[stand::kLptControl] = 4;
    lpt.Timer1Timer();
    // The value is appended to the name at a poll; before the first one the name stands alone. The
    // next poll replaces 17 with 18 rather than adding to it.
    EXPECT_EQ(lpt.LabStatus1->accessibleName(), "Регистр данных, смещение +0: 17");
    EXPECT_EQ(lpt.LabStatus2->accessibleName(), "Регистр состояния, смещение +1: 0");
    EXPECT_EQ(lpt.LabStatus3->accessibleName(), "Регистр управления, смещение +2: 4");
    port.registers[stand::kLptData] = 18;
    lpt.Timer1Timer();
    EXPECT_EQ(lpt.LabStatus1->accessibleName(), "Регистр данных, смещение +0: 18");

    PanelCOM com(port);
    port.registers[stand::kComModemStatus] = 0x30;
    com.Timer2Timer();
    // Register values are told in decimal: 0x30 is 48.
    EXPECT_EQ(com.LabelComStatus6->accessibleName(), "Регистр состояния модема, смещение +6: 48");
}

}  // namespace
