#include "stand/ui/panel_com_byte.h"

// The kernel's termios2, as the real-port path uses it; glibc's <termios.h> stays out.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <linux/serial.h>

#include <QApplication>

#include "shell/test_support/scripted_dialogs.h"
#include "stand/stand_entry.h"
#include "stand/test_support/fake_device_calls.h"
#include "stand/test_support/hand_clock.h"

namespace {

using stand::test_support::HandClock;

class PanelComByteTest : public ::testing::Test {
protected:
    PanelComByteTest() { panel.show(); }
    // Lets `ms` pass and runs the frame timer's tick.
    void Wait(double ms) {
        clock.now += static_cast<std::int64_t>(ms * 1e6);
        panel.FrameTimerTimer();
    }
    void Send(const QString& text) {
        panel.ByteEdit->setText(text);
        panel.SendButton->click();
    }

    shell::test_support::ScriptedDialogsGuard dialogs;
    stand::test_support::FakeDeviceCalls calls;
    stand::StandPorts ports{calls, true};
    HandClock clock{3'000'000'000, HandClock::Unit::kNanoseconds};
    PanelCOMByte panel{ports, nullptr, clock};
};

TEST_F(PanelComByteTest, SettingsAreShownAsTheRegisterValuesTheyMake) {
    EXPECT_EQ(panel.DivisorRegisters->text(),
              "DLL = 0x0C, DLM = 0x00: делитель 12, пишется при DLAB = 1 (LCR = 0x83)");
    EXPECT_EQ(panel.LineControlRegister->text(), "LCR = 0000 0011b = 0x03: 8N1, DLAB = 0");
    panel.Settings->setSettings({65535, 5, stand::Parity::kSpace, true});
    EXPECT_EQ(panel.DivisorRegisters->text(),
              "DLL = 0xFF, DLM = 0xFF: делитель 65535, пишется при DLAB = 1 (LCR = 0xBC)");
    EXPECT_EQ(panel.LineControlRegister->text(), "LCR = 0011 1100b = 0x3C: 5S1,5, DLAB = 0");
    EXPECT_EQ(panel.Settings->BaudLabel->text(), "= 1,76 бод");
    EXPECT_EQ(panel.Settings->StopBitsBox->currentText(), "1,5");
}

TEST_F(PanelComByteTest, AByteGoesOutAndItsEchoIsAnnounced) {
    Send(QStringLiteral("A"));
    EXPECT_EQ(panel.TransmitRegister->text(), "THR: 0x41");
    EXPECT_TRUE(panel.LineStatusRegister->text().startsWith("LSR = 0x00"));
    EXPECT_TRUE(panel.FrameTimer->isActive());
    EXPECT_EQ(panel.FrameLabel->text(),
              "Кадр 8N1: 0x41: 0 | 1000 0010 | 1 (старт | данные с D0 | стоп)");
    Wait(0.5);  // the start bit and a few data bits at 9600 baud
    EXPECT_EQ(panel.LineStatusRegister->text(), "LSR = 0x20 = 0010 0000b: THRE");
    EXPECT_TRUE(panel.ReceivedLabel->text().isEmpty());
    Wait(1.0);
    EXPECT_EQ(panel.ReceivedLabel->text(), "Принят байт 0x41 (\"A\"), ошибок нет");
    EXPECT_EQ(panel.ReceivedLabel->accessibleName(), panel.ReceivedLabel->text());
    EXPECT_EQ(panel.LineStatusRegister->text(), "LSR = 0x61 = 0110 0001b: TEMT THRE DR");
    EXPECT_EQ(panel.ReceiveRegister->text(), "RBR: 0x41");
    // Both lines idle again; the frame itself is narrower than a column of the ten seconds.
    EXPECT_EQ(panel.Chart->timeline().Current(), 0b11u);

    panel.ReadRbrButton->click();
    EXPECT_EQ(panel.ReceiveRegister->text(), "RBR прочитан: 0x41");
    EXPECT_EQ(panel.LineStatusRegister->text(), "LSR = 0x60 = 0110 0000b: TEMT THRE");
    Wait(20);
    EXPECT_FALSE(panel.FrameTimer->isActive()) << "the chart stands still when the line is quiet";
}

TEST_F(PanelComByteTest, ASecondByteUnreadSetsOverrun) {
    panel.ByteFormBox->setCurrentIndex(3);  // hexadecimal
    Send(QStringLiteral("41 42"));
    EXPECT_TRUE(panel.InputError->text().isEmpty());
    for (int tick = 0; tick < 10; ++tick) Wait(0.4);
    // Each byte is told once no more wait for THR: the second one overran the first.
    EXPECT_EQ(panel.ReceivedLabel->text(),
              "Принят байт 0x42 (\"B\"), ошибка: переполнение (OE)");
    EXPECT_TRUE(panel.LineStatusRegister->text().contains("OE"));
}

TEST_F(PanelComByteTest, ACharacterTheCodePageLacksIsRefusedAndNothingIsSent) {
    const struct {
        int form;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "€", "Символа «€» нет в кодовой странице CP866: выберите другую или введите код числом"},
        {2, "Ж", "Символ «Ж» не входит в ASCII: там только коды 0…127. Выберите CP866 или "
                 "Windows-1251 либо введите код числом"},
        {3, "1FF", "Число 1FF не помещается в байт: допустимо от 00 до FF"},
        {4, "сто", "«сто» — не десятичное число"},
        {0, "", "Введите символ для передачи"},
    };
    for (const auto& c : cases) {
        panel.ByteFormBox->setCurrentIndex(c.form);
        Send(QString::fromUtf8(c.text));
        EXPECT_EQ(panel.InputError->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(panel.TransmitRegister->text(), "THR: ничего не записано");
    }
    panel.ByteFormBox->setCurrentIndex(0);
    Send(QStringLiteral("Ж"));
    EXPECT_EQ(panel.TransmitRegister->text(), "THR: 0x86") << "Ж in CP866";
    panel.ByteFormBox->setCurrentIndex(1);
    Send(QStringLiteral("Ж"));
    EXPECT_EQ(panel.TransmitRegister->text(), "THR: 0xC6") << "Ж in Windows-1251";
}

TEST_F(PanelComByteTest, AFarEndOfOtherParityGivesAParityError) {
    panel.Settings->setSettings({12, 8, stand::Parity::kEven, false});
    panel.FarEndBox->setChecked(true);
    panel.FarSettings->setSettings({12, 8, stand::Parity::kOdd, false});
    EXPECT_TRUE(panel.FarSettings->isEnabled());
    Send(QStringLiteral("A"));
    for (int tick = 0; tick < 10; ++tick) Wait(0.5);
    EXPECT_EQ(panel.ReceivedLabel->text(), "Принят байт 0x41 (\"A\"), ошибка: чётности (PE)");
}

TEST_F(PanelComByteTest, TheZoomFitsOneFrameAtAnySpeed) {
    EXPECT_EQ(panel.Chart->timeline().Window(), 10'000'000'000);
    panel.ZoomBox->setCurrentIndex(1);
    EXPECT_EQ(panel.Chart->timeline().Window(), 2'000'000) << "1.25 ms at 9600 baud";
    panel.Settings->setSettings({1, 8, stand::Parity::kNone, false});
    EXPECT_EQ(panel.Chart->timeline().Window(), 100'000) << "95 µs at 115 200 baud";
    Send(QStringLiteral("U"));
    Wait(1);
    // The frame stays in view: the newest moment is just after its stop bit.
    const std::vector<stand::LineTimeline::Sample> samples = panel.Chart->timeline().Samples();
    ASSERT_GE(samples.size(), 10u);
    EXPECT_LT(panel.Chart->timeline().Newest() - samples[1].time, 100'000);
    panel.ZoomBox->setCurrentIndex(0);
    EXPECT_EQ(panel.Chart->timeline().Window(), 10'000'000'000);
}

TEST_F(PanelComByteTest, EveryControlHasARussianAccessibleName) {
    for (QWidget* widget : panel.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QLineEdit*>(widget) || qobject_cast<QSpinBox*>(widget);
        if (!control || widget->parent() == nullptr ||
            qobject_cast<QLineEdit*>(widget->parentWidget()) != nullptr ||
            qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr ||
            qobject_cast<QSpinBox*>(widget->parentWidget()) != nullptr) {
            continue;
        }
        const QString name = widget->accessibleName().isEmpty()
                                 ? static_cast<QAbstractButton*>(widget)->text()
                                 : widget->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << widget->objectName().toStdString();
        bool cyrillic = false;
        for (const QChar c : name) cyrillic = cyrillic || (c >= QChar(0x0410) && c <= QChar(0x044F));
        EXPECT_TRUE(cyrillic) << widget->objectName().toStdString();
    }
}

// A driver of the fake device: keeps what TCSETS2 was given, without mark and space parity,
// and counts framing errors.
class PanelComByteDeviceTest : public ::testing::Test {
protected:
    PanelComByteDeviceTest() {
        calls.devices = {{stand::kComDevice, 5}};
        calls.handlers[TCGETS2] = [this](void* argument) {
            *static_cast<termios2*>(argument) = driver;
            return 0;
        };
        calls.handlers[TCSETS2] = [this](void* argument) {
            driver = *static_cast<const termios2*>(argument);
            driver.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
            return 0;
        };
        calls.handlers[TIOCGICOUNT] = [this](void* argument) {
            static_cast<serial_icounter_struct*>(argument)->frame = frameErrors;
            return 0;
        };
        stand::EnterStand(ports);
        panel.showPorts(ports);
        panel.show();
    }

    shell::test_support::ScriptedDialogsGuard dialogs;
    stand::test_support::FakeDeviceCalls calls;
    termios2 driver{};
    int frameErrors = 0;
    stand::StandPorts ports{calls, false};
    HandClock clock{3'000'000'000, HandClock::Unit::kNanoseconds};
    PanelCOMByte panel{ports, nullptr, clock};
};

TEST_F(PanelComByteDeviceTest, TheByteIsWrittenAndItsEchoReadBack) {
    ASSERT_NE(ports.ComDevice(), nullptr);
    panel.ByteEdit->setText(QStringLiteral("A"));
    panel.SendButton->click();
    // Entering the stand wrote 0 to the data register before.
    ASSERT_EQ(calls.Named("write").size(), 2u);
    EXPECT_EQ(calls.Named("write")[1].value, 0x41);
    EXPECT_EQ(driver.c_ospeed, 9600u);
    EXPECT_EQ(driver.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(driver.c_iflag & (INPCK | PARMRK), static_cast<tcflag_t>(INPCK | PARMRK));
    EXPECT_TRUE(panel.FrameLabel->text().startsWith("Кадр TD вычислен по байту и настройкам"));
    calls.incoming = {0x41};
    clock.now += 2'000'000;
    panel.FrameTimerTimer();
    EXPECT_EQ(panel.ReceivedLabel->text(), "Принят байт 0x41 (\"A\"), ошибок нет");
    EXPECT_EQ(panel.ReceiveRegister->text(), "Эхо: 0x41");
}

TEST_F(PanelComByteDeviceTest, ARefusedSettingIsSaidAtTheFootAndErrorsComeFromTheTtyLayer) {
    panel.Settings->setSettings({12, 8, stand::Parity::kMark, false});
    panel.ByteEdit->setText(QStringLiteral("A"));
    panel.SendButton->click();
    EXPECT_TRUE(panel.PortInfo->text().contains(
        "Драйвер не поддерживает постоянный бит чётности (маркер, пробел)"));
    calls.incoming = {0xFF, 0x00, 0x41};
    frameErrors = 1;
    clock.now += 2'000'000;
    panel.FrameTimerTimer();
    EXPECT_EQ(panel.ReceivedLabel->text(), "Принят байт 0x41 (\"A\"), ошибка: кадра (FE)");
}

TEST_F(PanelComByteDeviceTest, AMissingEchoIsToldAfterTheTimeOut) {
    panel.ByteEdit->setText(QStringLiteral("A"));
    panel.SendButton->click();
    clock.now += 100'000'000;
    panel.FrameTimerTimer();
    EXPECT_TRUE(panel.ReceivedLabel->text().isEmpty());
    clock.now += 1'000'000'000;
    panel.FrameTimerTimer();
    EXPECT_EQ(panel.ReceivedLabel->text(), "Эхо не пришло за 502 мс: проверьте заглушку TD→RD");
    EXPECT_FALSE(panel.FrameTimer->isActive());
}

TEST_F(PanelComByteDeviceTest, AnEchoAwaitedWhenThePortIsReleasedIsGivenUp) {
    panel.ByteEdit->setText(QStringLiteral("A"));
    panel.SendButton->click();
    ports.ReleaseDevices();
    calls.incoming = {0x41};
    clock.now += 2'000'000;
    panel.FrameTimerTimer();
    EXPECT_EQ(panel.ReceivedLabel->text(), "Эхо не дождались: порт освобождён до его прихода");
    EXPECT_TRUE(calls.incoming.size() == 1u) << "nothing read from a released device";
}

}  // namespace
