#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "stand/test_support/recording_port.h"
#include "stand/ui/panel_com.h"
#include "stand/ui/panel_lpt.h"

namespace {

using stand::test_support::RecordingPort;

class RegisterAnnounceTest : public ::testing::Test {
protected:
    void showPanel(QWidget& panel) {
        panel.resize(1200, 800);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    // Space on the focused box; returns the notification then shown, empty for none. (The
    // offscreen platform delivers no accessibility events; the Orca set hears them.)
    static QString space(QCheckBox* box) {
        box->setFocus();
        QWidget* announcer = box->window()->findChild<QWidget*>(QStringLiteral("Announcer"));
        if (announcer) announcer->hide();
        QTest::keyClick(box, Qt::Key_Space);
        announcer = box->window()->findChild<QWidget*>(QStringLiteral("Announcer"));
        if (!announcer || announcer->isHidden()) return QString();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(announcer);
        EXPECT_EQ(node->role(), QAccessible::Notification);
        return node->text(QAccessible::Name);
    }

    RecordingPort port;
};

TEST_F(RegisterAnnounceTest, EachBoxThatWritesTellsItsRegistersNewValue) {
    PanelLPT lpt(port);
    showPanel(lpt);
    struct Case {
        QCheckBox* box;
        const char* said;
    };
    // In turn on one port: each value follows from the ones before.
    const Case cases[] = {
        {lpt.sCheckBox3, "регистр данных 1"},
        {lpt.sCheckBox10, "регистр данных 129"},
        {lpt.sCheckBox3, "регистр данных 128"},
        {lpt.sCheckBox1, "регистр данных 0"},
        {lpt.sCheckBox12, "регистр управления 2"},
        {lpt.sCheckBox2, "регистр управления 34"},
        {lpt.CheckBox_Control, "регистр управления 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_EQ(space(c.box), QString::fromUtf8(c.said));
    }
    EXPECT_EQ(lpt.Label2->text(), " Лабораторный стенд для работы с LPT-портом")
        << "the window's own labels stay as they were";
}

TEST_F(RegisterAnnounceTest, TheModemControlRegisterIsToldOnTheComPanel) {
    PanelCOM com(port);
    showPanel(com);
    EXPECT_EQ(space(com.sCheckBox19), "регистр управления модемом 1");
    EXPECT_EQ(space(com.sCheckBox22), "регистр управления модемом 3");
    EXPECT_EQ(space(com.sCheckBox15), "регистр управления модемом 0");
    // A box that writes nothing tells nothing.
    EXPECT_EQ(space(com.sCheckBox23), "");
}

TEST_F(RegisterAnnounceTest, CheckingAMasterWritesNothingAndTellsNothing) {
    PanelLPT lpt(port);
    showPanel(lpt);
    EXPECT_EQ(space(lpt.sCheckBox1), "");
}

TEST_F(RegisterAnnounceTest, TheSameValueIsToldAgain) {
    PanelLPT lpt(port);
    showPanel(lpt);
    // Checked, unchecked (0 written), checked, unchecked again.
    space(lpt.sCheckBox1);
    EXPECT_EQ(space(lpt.sCheckBox1), "регистр данных 0");
    space(lpt.sCheckBox1);
    EXPECT_EQ(space(lpt.sCheckBox1), "регистр данных 0");
}

}  // namespace
