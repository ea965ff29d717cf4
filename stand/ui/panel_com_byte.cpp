#include "stand/ui/panel_com_byte.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

#include "shell/error_box.h"
#include "shell/qstr.h"
#include "stand/serial_com.h"
#include "stand/ui/announce.h"
#include "stand/ui/stand_widgets.h"

namespace {

constexpr int kFrameTimerMs = 50;  // two columns of the ten-second strip
constexpr int kBurstTimerMs = 100;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kLongView = 10 * kNsPerSecond;
constexpr std::int64_t kRegistersEveryNs = kNsPerSecond / 10;

QString hex(int value) { return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')).toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x")); }

QString binary(int value) {
    const QString bits = QStringLiteral("%1").arg(value, 8, 2, QLatin1Char('0'));
    return bits.left(4) + QLatin1Char(' ') + bits.mid(4) + QLatin1Char('b');
}

void setLabel(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    label->setAccessibleName(text);
}

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text without selection: a label that can be selected lays out a whole text
    // document for every new value.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString lineStatusText(std::uint8_t lsr) {
    static constexpr std::pair<std::uint8_t, const char*> kBits[] = {
        {0x40, "TEMT"}, {0x20, "THRE"}, {0x10, "BI"}, {0x08, "FE"},
        {0x04, "PE"},   {0x02, "OE"},   {0x01, "DR"}};
    QString names;
    for (const auto& [bit, name] : kBits) {
        if (lsr & bit) names += (names.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1String(name);
    }
    return QStringLiteral("LSR = %1 = %2: %3")
        .arg(hex(lsr), binary(lsr), names.isEmpty() ? QStringLiteral("все биты 0") : names);
}

}  // namespace

PanelCOMByte::PanelCOMByte(stand::StandPorts& ports, QWidget* parent, stand::Clock& clock)
    : StandPanel(parent), ports_(ports), clock_(clock), session_(clock) {
    setObjectName(QStringLiteral("PanelCOMByte"));
    TitleLabel = stand::ui::titleLabel(QStringLiteral(" Передача байта COM1"),
                                       QStringLiteral("TitleLabel"), this);
    PortInfo = stand::ui::portInfoLabel(this);
    FrameTimer = new QTimer(this);
    FrameTimer->setObjectName(QStringLiteral("FrameTimer"));
    FrameTimer->setInterval(kFrameTimerMs);
    connect(FrameTimer, &QTimer::timeout, this, &PanelCOMByte::FrameTimerTimer);

    auto* top = new QHBoxLayout;
    top->addWidget(buildSettings(), 0, Qt::AlignTop);
    top->addWidget(buildSending(), 0, Qt::AlignTop);
    top->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addWidget(TitleLabel);
    root->addLayout(top);
    root->addWidget(buildRegisters());
    root->addWidget(buildChart());
    root->addStretch();
    root->addWidget(PortInfo);
    settingsChanged();
    farEndChanged();
    hide();
}

QWidget* PanelCOMByte::buildSettings() {
    auto* group = new QGroupBox(QStringLiteral("Настройки линии"), this);
    group->setObjectName(QStringLiteral("SettingsGroup"));
    Settings = new LineSettingsBox(QString(), QString(), group);
    Settings->setObjectName(QStringLiteral("Settings"));
    DivisorRegisters = valueLabel(QStringLiteral("DivisorRegisters"), group);
    LineControlRegister = valueLabel(QStringLiteral("LineControlRegister"), group);
    FarEndBox = new QCheckBox(QStringLiteral("Дальний конец вместо заглушки TD→RD"), group);
    FarEndBox->setObjectName(QStringLiteral("FarEndBox"));
    FarEndBox->setToolTip(QStringLiteral(
        "Отвечает на каждый байт тем же байтом, но со своими скоростью, форматом и чётностью"));
    FarSettings = new LineSettingsBox(QStringLiteral("Far"), QStringLiteral(" дальнего конца"), group);
    FarSettings->setObjectName(QStringLiteral("FarSettings"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(Settings);
    layout->addWidget(DivisorRegisters);
    layout->addWidget(LineControlRegister);
    layout->addSpacing(6);
    layout->addWidget(FarEndBox);
    layout->addWidget(FarSettings);
    connect(Settings, &LineSettingsBox::changed, this, &PanelCOMByte::settingsChanged);
    connect(FarEndBox, &QCheckBox::toggled, this, &PanelCOMByte::farEndChanged);
    connect(FarSettings, &LineSettingsBox::changed, this, &PanelCOMByte::farEndChanged);
    return group;
}

QWidget* PanelCOMByte::buildSending() {
    auto* group = new QGroupBox(QStringLiteral("Передача"), this);
    group->setObjectName(QStringLiteral("SendingGroup"));
    ByteFormBox = new QComboBox(group);
    ByteFormBox->setObjectName(QStringLiteral("ByteFormBox"));
    ByteFormBox->setAccessibleName(QStringLiteral("Как задан байт"));
    ByteFormBox->addItem(QStringLiteral("символ в CP866"), static_cast<int>(stand::ByteForm::kCp866));
    ByteFormBox->addItem(QStringLiteral("символ в Windows-1251"),
                         static_cast<int>(stand::ByteForm::kWindows1251));
    ByteFormBox->addItem(QStringLiteral("символ ASCII"), static_cast<int>(stand::ByteForm::kAscii));
    ByteFormBox->addItem(QStringLiteral("шестнадцатеричное число"),
                         static_cast<int>(stand::ByteForm::kHex));
    ByteFormBox->addItem(QStringLiteral("десятичное число"),
                         static_cast<int>(stand::ByteForm::kDecimal));
    ByteEdit = new QLineEdit(QStringLiteral("A"), group);
    ByteEdit->setObjectName(QStringLiteral("ByteEdit"));
    ByteEdit->setAccessibleName(QStringLiteral("Байт для передачи"));
    ByteEdit->setToolTip(QStringLiteral(
        "Символы передаются по одному байту; числа — через пробел, например 41 42 43"));
    SendButton = new QPushButton(QStringLiteral("&Передать"), group);
    SendButton->setObjectName(QStringLiteral("SendButton"));
    SendButton->setAccessibleName(QStringLiteral("Передать"));
    ReadAtOnceBox = new QCheckBox(QStringLiteral("Читать RBR сразу, как обработчик прерывания"), group);
    ReadAtOnceBox->setObjectName(QStringLiteral("ReadAtOnceBox"));
    InputError = valueLabel(QStringLiteral("InputError"), group);
    InputError->setWordWrap(true);
    QPalette warning = InputError->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    InputError->setPalette(warning);

    auto* grid = new QGridLayout(group);
    auto* formLabel = new QLabel(QStringLiteral("Байт задан как:"), group);
    formLabel->setBuddy(ByteFormBox);
    auto* byteLabel = new QLabel(QStringLiteral("&Байт:"), group);
    byteLabel->setBuddy(ByteEdit);
    grid->addWidget(formLabel, 0, 0);
    grid->addWidget(ByteFormBox, 0, 1);
    grid->addWidget(byteLabel, 1, 0);
    grid->addWidget(ByteEdit, 1, 1);
    grid->addWidget(SendButton, 1, 2);
    grid->addWidget(ReadAtOnceBox, 2, 0, 1, 3);
    grid->addWidget(InputError, 3, 0, 1, 3);
    connect(SendButton, &QPushButton::clicked, this, &PanelCOMByte::SendButtonClick);
    connect(ByteEdit, &QLineEdit::returnPressed, this, &PanelCOMByte::SendButtonClick);
    connect(ReadAtOnceBox, &QCheckBox::toggled, this,
            [this](bool on) { session_.SetReadAtOnce(on); });
    return group;
}

QWidget* PanelCOMByte::buildRegisters() {
    auto* group = new QGroupBox(QStringLiteral("Регистры UART"), this);
    group->setObjectName(QStringLiteral("RegistersGroup"));
    TransmitRegister = valueLabel(QStringLiteral("TransmitRegister"), group);
    ReceiveRegister = valueLabel(QStringLiteral("ReceiveRegister"), group);
    LineStatusRegister = valueLabel(QStringLiteral("LineStatusRegister"), group);
    ReadRbrButton = new QPushButton(QStringLiteral("Прочитать &RBR"), group);
    ReadRbrButton->setObjectName(QStringLiteral("ReadRbrButton"));
    ReadRbrButton->setAccessibleName(QStringLiteral("Прочитать регистр RBR"));
    ReadLsrButton = new QPushButton(QStringLiteral("Прочитать &LSR"), group);
    ReadLsrButton->setObjectName(QStringLiteral("ReadLsrButton"));
    ReadLsrButton->setAccessibleName(QStringLiteral("Прочитать регистр LSR"));
    ReadLsrButton->setToolTip(QStringLiteral("Чтение LSR сбрасывает OE, PE, FE и BI"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(TransmitRegister, 0, 0);
    grid->addWidget(ReceiveRegister, 0, 1);
    grid->addWidget(ReadRbrButton, 0, 2);
    grid->addWidget(LineStatusRegister, 1, 0, 1, 2);
    grid->addWidget(ReadLsrButton, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(ReadRbrButton, &QPushButton::clicked, this, &PanelCOMByte::ReadRbrButtonClick);
    connect(ReadLsrButton, &QPushButton::clicked, this, &PanelCOMByte::ReadLsrButtonClick);
    setLabel(TransmitRegister, QStringLiteral("THR: ничего не записано"));
    // Fixed sizes keep a new value from relaying out the panel at every frame tick, and a
    // background of their own spares the group box behind them a repaint.
    for (QLabel* label : {TransmitRegister, ReceiveRegister, LineStatusRegister}) {
        label->setAutoFillBackground(true);
    }
    for (QLabel* label : {TransmitRegister, ReceiveRegister}) {
        label->setFixedSize(label->fontMetrics().size(0, QStringLiteral("RBR прочитан: 0xFF  ")));
    }
    LineStatusRegister->setFixedSize(LineStatusRegister->fontMetrics().size(
        0, QStringLiteral("Прочитано: LSR = 0xFF = 1111 1111b: TEMT THRE BI FE PE OE DR (OE, PE, "
                          "FE и BI сброшены)  ")));
    return group;
}

QWidget* PanelCOMByte::buildChart() {
    auto* group = new QWidget(this);
    ZoomBox = new QComboBox(group);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->setAccessibleName(QStringLiteral("Масштаб диаграммы"));
    ZoomBox->addItem(QStringLiteral("10 секунд"));
    ZoomBox->addItem(QStringLiteral("один кадр"));
    auto* zoomLabel = new QLabel(QStringLiteral("&Масштаб:"), group);
    zoomLabel->setBuddy(ZoomBox);
    Chart = new LineChart(QStringLiteral("Временная диаграмма линий TD и RD"),
                          {{QStringLiteral("3  TD"), QStringLiteral("TD")},
                           {QStringLiteral("2  RD"), QStringLiteral("RD")}},
                          clock_, group);
    Chart->setObjectName(QStringLiteral("ChartCOMByte"));
    Chart->setTimeAxis(kLongView, kNsPerSecond);
    FrameLabel = valueLabel(QStringLiteral("FrameLabel"), group);
    ReceivedLabel = valueLabel(QStringLiteral("ReceivedLabel"), group);
    QFont bold = ReceivedLabel->font();
    bold.setBold(true);
    ReceivedLabel->setFont(bold);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(ZoomBox);
    zoomRow->addStretch();
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(zoomRow);
    layout->addWidget(Chart);
    layout->addWidget(FrameLabel);
    layout->addWidget(ReceivedLabel);
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, &PanelCOMByte::zoomChanged);
    return group;
}

void PanelCOMByte::showPorts(const stand::StandPorts& ports) {
    portStatus_ = stand::DescribeStatus(ports.Com());
    PortInfo->setText(shell::toQ(portStatus_));
}

stand::ByteForm PanelCOMByte::byteForm() const {
    return static_cast<stand::ByteForm>(ByteFormBox->currentData().toInt());
}

void PanelCOMByte::settingsChanged() {
    shell::guarded(this, [this] {
        const stand::LineSettings settings = Settings->settings();
        const std::uint8_t lcr = stand::LineControlBits(settings);
        stand::Uart& uart = session_.Model();
        uart.Write(stand::kUartLineControl, lcr | stand::kLcrDlab);
        uart.Write(stand::kUartData, static_cast<std::uint8_t>(settings.divisor & 0xFF));
        uart.Write(stand::kUartInterruptEnable, static_cast<std::uint8_t>(settings.divisor >> 8));
        uart.Write(stand::kUartLineControl, lcr);
        setLabel(DivisorRegisters,
                 QStringLiteral("DLL = %1, DLM = %2: делитель %3, пишется при DLAB = 1 (LCR = %4)")
                     .arg(hex(settings.divisor & 0xFF), hex(settings.divisor >> 8))
                     .arg(settings.divisor)
                     .arg(hex(lcr | stand::kLcrDlab)));
        setLabel(LineControlRegister, QStringLiteral("LCR = %1 = %2: %3, DLAB = 0")
                                          .arg(binary(lcr), hex(lcr),
                                               shell::toQ(stand::FrameName(settings))));
        if (ZoomBox) zoomChanged();
        showRegisters();
    });
}

void PanelCOMByte::farEndChanged() {
    FarSettings->setEnabled(FarEndBox->isChecked());
    stand::FarEnd farEnd;
    if (FarEndBox->isChecked()) farEnd.settings = FarSettings->settings();
    session_.Model().SetFarEnd(farEnd);
    if (ZoomBox) zoomChanged();
}

std::int64_t PanelCOMByte::exchangeNs() const {
    const stand::LineSettings ours = Settings->settings();
    std::int64_t span = stand::HalfBitsNs(ours, 2) + stand::FrameNs(ours);
    if (FarEndBox->isChecked()) span += stand::FrameNs(FarSettings->settings());
    return span;
}

void PanelCOMByte::zoomChanged() {
    const std::int64_t window = ZoomBox->currentIndex() == 0 ? kLongView : stand::FitWindow(exchangeNs());
    if (window == Chart->timeline().Window()) return;
    Chart->setTimeAxis(window, kNsPerSecond);
    // What the wires did within the new window is drawn again.
    fedUntil_ = std::max<std::int64_t>(0, session_.Now() - window);
    lastRecorded_ = 0;
    feedChart();
}

void PanelCOMByte::SendButtonClick() {
    shell::guarded(this, [this] {
        const stand::ByteInput input = stand::ParseBytes(shell::fromQ(ByteEdit->text()), byteForm());
        setLabel(InputError, shell::toQ(input.error));
        if (!input.error.empty()) return;
        const stand::LineSettings settings = Settings->settings();
        const QString legend = settings.parity == stand::Parity::kNone
                                   ? QStringLiteral("(старт | данные с D0 | стоп)")
                                   : QStringLiteral("(старт | данные с D0 | чётность | стоп)");
        QString frames;
        for (std::size_t i = 0; i < input.bytes.size() && i < 4; ++i) {
            frames += (i ? QStringLiteral("; ") : QString()) + hex(input.bytes[i]) +
                      QStringLiteral(": ") + shell::toQ(stand::FrameText(input.bytes[i], settings));
        }
        if (input.bytes.size() > 4) frames += QStringLiteral("; …");
        setLabel(TransmitRegister, QStringLiteral("THR: %1").arg(hex(input.bytes.back())));
        if (stand::SerialCom* device = ports_.ComDevice()) {
            setLabel(FrameLabel, QStringLiteral("Кадр TD вычислен по байту и настройкам (%1): %2 %3")
                                     .arg(shell::toQ(stand::FrameName(settings)), frames, legend));
            sendOnDevice(*device, input.bytes.front());
        } else {
            setLabel(FrameLabel, QStringLiteral("Кадр %1: %2 %3")
                                     .arg(shell::toQ(stand::FrameName(settings)), frames, legend));
            session_.Send(input.bytes);
        }
        FrameTimerTimer();
        FrameTimer->start();
    });
}

void PanelCOMByte::sendOnDevice(stand::SerialCom& device, std::uint8_t byte) {
    echo_ = std::make_unique<stand::SerialEcho>(device.Calls(), device.Descriptor());
    echoDevice_ = &device;
    echoFd_ = device.Descriptor();
    const stand::LineSettings settings = Settings->settings();
    std::string foot = portStatus_;
    for (const std::string& refused : echo_->Apply(settings)) foot += "\n" + refused;
    PortInfo->setText(shell::toQ(foot));
    const std::int64_t now = clock_.NowNs();
    if (const std::string error = echo_->Send(byte, now); !error.empty()) {
        setLabel(InputError, shell::toQ(error));
        echo_.reset();
        return;
    }
    // The frame as computed, on a wire of its own: the real line is not watched.
    computed_ = stand::SerialWire();
    for (const stand::FrameBit& bit : stand::Frame(byte, settings)) {
        computed_.Set(now + stand::HalfBitsNs(settings, bit.fromHalf), bit.level);
    }
    computedEnd_ = now + stand::FrameNs(settings);
}

void PanelCOMByte::ReadRbrButtonClick() {
    shell::guarded(this, [this] {
        session_.Sync();
        const std::uint8_t value = session_.Model().Read(stand::kUartData);
        setLabel(ReceiveRegister, QStringLiteral("RBR прочитан: %1").arg(hex(value)));
        showRegisters();
    });
}

void PanelCOMByte::ReadLsrButtonClick() {
    shell::guarded(this, [this] {
        session_.Sync();
        const std::uint8_t value = session_.Model().Read(stand::kUartLineStatus);
        setLabel(LineStatusRegister,
                 QStringLiteral("Прочитано: ") + lineStatusText(value) +
                     QStringLiteral(" (OE, PE, FE и BI сброшены)"));
    });
}

void PanelCOMByte::FrameTimerTimer() {
    shell::guarded(this, [this] {
        if (echo_ || clock_.NowNs() < computedEnd_) {
            pollDevice();
            feedChart();
            if (!echo_ && clock_.NowNs() >= computedEnd_) FrameTimer->stop();
            return;
        }
        session_.Sync();
        feedChart();
        announceArrivals();
        // While a burst runs the registers are read out ten times a second, as the serial
        // panel's poll does; a single byte's are shown at every tick.
        const bool busy = session_.Busy();
        if (session_.Queued() == 0 || session_.Now() - registersShown_ >= kRegistersEveryNs) {
            showRegisters();
            registersShown_ = session_.Now();
        }
        // A burst's bits are far narrower than a column: it is followed at the poll's pace.
        FrameTimer->setInterval(session_.Queued() > 0 ? kBurstTimerMs : kFrameTimerMs);
        if (!busy) FrameTimer->stop();
    });
}

void PanelCOMByte::pollDevice() {
    if (!echo_) return;
    // The stand gives its devices up when the section is left: the number of a closed device
    // may already name another file.
    stand::SerialCom* device = ports_.ComDevice();
    if (device != echoDevice_ || device->Descriptor() != echoFd_) {
        echo_.reset();
        stand::ui::showAndAnnounce(ReceivedLabel,
                            QStringLiteral("Эхо не дождались: порт освобождён до его прихода"));
        return;
    }
    const stand::SerialEcho::Echo echo = echo_->Poll(clock_.NowNs());
    using State = stand::SerialEcho::Echo::State;
    switch (echo.state) {
        case State::kWaiting:
            return;
        case State::kArrived: {
            setLabel(ReceiveRegister, QStringLiteral("Эхо: %1").arg(hex(echo.byte)));
            QString text = shell::toQ(stand::DescribeReceived(echo.byte, echo.errors, byteForm()));
            if (echo.unsureWhich) {
                text = shell::toQ(stand::DescribeReceived(echo.byte, 0, byteForm()))
                           .replace(QStringLiteral("ошибок нет"),
                                    QStringLiteral("ошибка чётности или кадра (драйвер не уточняет)"));
            }
            stand::ui::showAndAnnounce(ReceivedLabel, text);
            break;
        }
        case State::kTimedOut:
            stand::ui::showAndAnnounce(
                ReceivedLabel,
                QStringLiteral("Эхо не пришло за %1 мс: проверьте заглушку TD→RD")
                    .arg(stand::SerialEcho::TimeoutNs(Settings->settings()) / 1'000'000));
            break;
        case State::kFailed:
            setLabel(InputError, shell::toQ(echo.error));
            break;
    }
    echo_.reset();
}

void PanelCOMByte::feedChart() {
    const bool device = ports_.ComDevice() != nullptr && !computed_.EdgesFrom(0).empty();
    const std::int64_t now = device ? clock_.NowNs() : session_.Now();
    const stand::SerialWire& td = device ? computed_ : session_.Model().Td();
    const stand::SerialWire& rd = device ? computed_ : session_.Model().Rd();
    // Both wires' edges since the last feed, in time order; through the plug they are one wire.
    std::vector<std::int64_t> times;
    const auto gather = [&](const stand::SerialWire& wire) {
        std::vector<std::int64_t> found;
        for (const stand::SerialWire::Edge& edge : wire.EdgesFrom(fedUntil_)) {
            if (edge.time > fedUntil_ && edge.time <= now) found.push_back(edge.time);
        }
        return found;
    };
    times = gather(td);
    if (&rd != &td) {
        const std::vector<std::int64_t> far = gather(rd);
        std::vector<std::int64_t> merged;
        merged.reserve(times.size() + far.size());
        std::merge(times.begin(), times.end(), far.begin(), far.end(), std::back_inserter(merged));
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        times = std::move(merged);
    }
    const auto states = [&](std::int64_t time) {
        return (td.Level(time) ? 1U : 0U) | (!device && rd.Level(time) ? 2U : 0U) |
               (device ? 2U : 0U);
    };
    // Edges closer than a column are one column: at most one record a column while bits run.
    const std::int64_t column = std::max<std::int64_t>(1, Chart->timeline().Window() / 400);
    for (auto it = times.begin(); it != times.end(); ++it) {
        const auto next = std::next(it);
        const bool brief = next != times.end() && *next - *it < column;
        if (brief && *it - lastRecorded_ < column) continue;
        Chart->recordAt(*it, states(*it));
        lastRecorded_ = *it;
    }
    fedUntil_ = now;
    std::int64_t newest = now;
    if (ZoomBox->currentIndex() != 0) {
        // Zoomed, the last frame stays in view once it has ended.
        std::int64_t lastEdge = 0;
        for (const stand::SerialWire* wire : {&td, &rd}) {
            const std::vector<stand::SerialWire::Edge> edges = wire->EdgesFrom(now);
            if (!edges.empty()) lastEdge = std::max(lastEdge, edges.back().time);
        }
        const stand::LineSettings ours = Settings->settings();
        std::int64_t tail = stand::HalfBitsNs(ours, 4);
        if (FarEndBox->isChecked()) tail = std::max(tail, stand::HalfBitsNs(FarSettings->settings(), 4));
        if (lastEdge > 0) newest = std::min(now, lastEdge + tail);
    }
    if (newest > Chart->timeline().Newest() || Chart->timeline().Empty()) {
        Chart->recordAt(newest, states(newest));
    }
}

void PanelCOMByte::announceArrivals() {
    const stand::UartSession::Arrivals arrivals = session_.TakeArrivals();
    arrivals_.count += arrivals.count;
    arrivals_.withErrors += arrivals.withErrors;
    if (arrivals.last) arrivals_.last = arrivals.last;
    // A burst is told once its last byte has left THR.
    if (arrivals_.count == 0 || session_.Queued() != 0) return;
    const stand::Received& last = *arrivals_.last;
    const std::uint8_t errors = last.errors | (last.overrun ? stand::kLsrOverrun : 0);
    QString text = shell::toQ(stand::DescribeReceived(last.byte, errors, byteForm()));
    if (arrivals_.count > 1) {
        text = QStringLiteral("Принято байт: %1, из них с ошибками: %2. Последний: ")
                   .arg(arrivals_.count)
                   .arg(arrivals_.withErrors) +
               text.mid(QStringLiteral("Принят ").size());
    }
    stand::ui::showAndAnnounce(ReceivedLabel, text);
    arrivals_ = {};
}

void PanelCOMByte::showRegisters() {
    if (ports_.ComDevice()) {
        setLabel(LineStatusRegister,
                 QStringLiteral("LSR на реальном порту ведёт драйвер: ошибки берутся из tty"));
        return;
    }
    stand::Uart& uart = session_.Model();
    setLabel(LineStatusRegister, lineStatusText(uart.PeekLineStatus()));
    if (uart.ReceivedCount() > 0 && !ReceiveRegister->text().startsWith(QStringLiteral("RBR прочитан"))) {
        setLabel(ReceiveRegister, QStringLiteral("RBR: %1").arg(hex(uart.PeekReceiveBuffer())));
    }
}
