#include "stand/ui/panel_printer.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "codepage/code_pages.h"
#include "shell/error_box.h"
#include "shell/qstr.h"
#include "stand/centronics.h"
#include "stand/handshake_words.h"
#include "stand/printer_text.h"
#include "stand/ui/stand_widgets.h"

namespace {

// As often as the other panels poll, and often enough to see every phase of the slow handshake;
// one status read a tick.
constexpr int kTickMs = 100;
constexpr int kStrobeRow = 8;
constexpr int kBusyRow = 9;
constexpr int kAckRow = 10;

std::vector<LineChart::Row> chartRows() {
    std::vector<LineChart::Row> rows;
    for (int bit = 0; bit < 8; ++bit) {
        const QString name = QStringLiteral("D%1").arg(bit);
        rows.push_back({QStringLiteral("%1  %2").arg(bit + 2, 2).arg(name), name});
    }
    rows.push_back({QStringLiteral(" 1  STROBE#"), QStringLiteral("STROBE#")});
    rows.push_back({QStringLiteral("11  BUSY"), QStringLiteral("BUSY")});
    rows.push_back({QStringLiteral("10  ACK#"), QStringLiteral("ACK#")});
    return rows;
}

}  // namespace

PanelPrinter::PanelPrinter(stand::StandPorts& ports, QWidget* parent, stand::Clock& clock)
    : StandPanel(parent), ports_(ports), clock_(clock), printer_(clock) {
    setObjectName(QStringLiteral("PanelPrinter"));
    LabelPrinter = stand::ui::titleLabel(QStringLiteral(" Лабораторный стенд: печать на LPT1"),
                                         QStringLiteral("LabelPrinter"), this);
    Chart = new LineChart(QStringLiteral("Временная диаграмма обмена с принтером за 10 секунд"),
                          chartRows(), clock_, this);
    Chart->setObjectName(QStringLiteral("ChartPrinter"));
    PrintMessage = new QLabel(this);
    PrintMessage->setObjectName(QStringLiteral("PrintMessage"));
    PrintMessage->setWordWrap(true);
    PrintMessage->setAccessibleName(QStringLiteral("Итог печати"));
    PortInfo = stand::ui::portInfoLabel(this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Chart, 0, Qt::AlignTop);
    bottom->addSpacing(16);
    bottom->addWidget(buildPaper(), 1);

    auto* root = new QVBoxLayout(this);
    root->addWidget(LabelPrinter);
    root->addSpacing(8);
    root->addWidget(buildControls());
    root->addSpacing(8);
    root->addLayout(bottom);
    root->addWidget(PrintMessage);
    root->addStretch();
    root->addWidget(PortInfo);

    TimerPrinter = new QTimer(this);
    TimerPrinter->setObjectName(QStringLiteral("TimerPrinter"));
    TimerPrinter->setInterval(kTickMs);
    connect(TimerPrinter, &QTimer::timeout, this, &PanelPrinter::TimerPrinterTimer);
    enableControls();
    hide();
}

PanelPrinter::~PanelPrinter() { ports_.AttachToSimulatedLpt(nullptr); }

QWidget* PanelPrinter::buildControls() {
    auto* box = new QWidget(this);
    auto* textLabel = new QLabel(QStringLiteral("Текст:"), box);
    PrintText = new QLineEdit(QStringLiteral("A"), box);
    PrintText->setObjectName(QStringLiteral("PrintText"));
    PrintText->setAccessibleName(QStringLiteral("Текст для печати"));
    PrintText->setMaxLength(static_cast<int>(stand::kMaxPrintedCharacters));
    textLabel->setBuddy(PrintText);
    PrintCodePage = new QComboBox(box);
    PrintCodePage->setObjectName(QStringLiteral("PrintCodePage"));
    PrintCodePage->setAccessibleName(QStringLiteral("Кодовая страница"));
    for (const codepage::Id id : {codepage::Id::Cp866, codepage::Id::Windows1251}) {
        PrintCodePage->addItem(QString::fromLatin1(codepage::Name(id)), static_cast<int>(id));
    }
    connect(PrintCodePage, &QComboBox::currentIndexChanged, this, [this] {
        paperShown_ = 0;
        shell::guarded(this, [this] { showPaper(); });
    });
    PrintButton = new QPushButton(QStringLiteral("Напечатать"), box);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, this, &PanelPrinter::PrintButtonClick);
    connect(PrintText, &QLineEdit::returnPressed, PrintButton, &QPushButton::click);
    StopButton = new QPushButton(QStringLiteral("Остановить"), box);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    connect(StopButton, &QPushButton::clicked, this, &PanelPrinter::StopButtonClick);

    StepMode = new QCheckBox(QStringLiteral("Пошаговый режим"), box);
    StepMode->setObjectName(QStringLiteral("StepMode"));
    connect(StepMode, &QCheckBox::clicked, this, &PanelPrinter::StepModeClick);
    StepData = new QPushButton(QStringLiteral("Выставить данные на D0–D7"), box);
    StepData->setObjectName(QStringLiteral("StepData"));
    connect(StepData, &QPushButton::clicked, this, &PanelPrinter::StepDataClick);
    StepStrobe = new QCheckBox(QStringLiteral("STROBE# = 0 (бит 0 регистра управления)"), box);
    StepStrobe->setObjectName(QStringLiteral("StepStrobe"));
    connect(StepStrobe, &QCheckBox::clicked, this, &PanelPrinter::StepStrobeClick);

    StatusLines = new QLabel(QStringLiteral("Регистр состояния ещё не прочитан"), box);
    StatusLines->setObjectName(QStringLiteral("StatusLines"));
    StatusLines->setAccessibleName(StatusLines->text());
    PhaseText = new QLabel(box);
    PhaseText->setObjectName(QStringLiteral("PhaseText"));
    PhaseText->setAccessibleName(QStringLiteral("Фаза обмена"));

    auto* printRow = new QHBoxLayout;
    printRow->addWidget(textLabel);
    printRow->addWidget(PrintText);
    printRow->addWidget(PrintCodePage);
    printRow->addWidget(PrintButton);
    printRow->addWidget(StopButton);
    printRow->addStretch();
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(StepMode);
    stepRow->addSpacing(16);
    stepRow->addWidget(StepData);
    stepRow->addWidget(StepStrobe);
    stepRow->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(printRow);
    layout->addLayout(stepRow);
    layout->addWidget(StatusLines);
    layout->addWidget(PhaseText);
    return box;
}

QWidget* PanelPrinter::buildPaper() {
    auto* box = new QWidget(this);
    auto* heading = stand::ui::headingLabel(QStringLiteral("Бумага принтера"),
                                            QStringLiteral("LabelPaper"), box);
    Paper = new QPlainTextEdit(box);
    Paper->setObjectName(QStringLiteral("Paper"));
    Paper->setAccessibleName(QStringLiteral("Бумажная лента принтера"));
    Paper->setReadOnly(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    Paper->setFont(mono);
    TearOff = new QPushButton(QStringLiteral("Оторвать ленту"), box);
    TearOff->setObjectName(QStringLiteral("TearOff"));
    connect(TearOff, &QPushButton::clicked, this, &PanelPrinter::TearOffClick);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    layout->addWidget(Paper);
    layout->addWidget(TearOff, 0, Qt::AlignLeft);
    return box;
}

void PanelPrinter::showPorts(const stand::StandPorts& ports) {
    std::string line = stand::DescribeStatus(ports.Lpt());
    if (simulated()) {
        line += "; вместо заглушки к порту подключён принтер, пока открыта эта панель";
    } else {
        line += "; обмен идёт с тем, что подключено к порту; бумага ниже — только у имитации";
    }
    PortInfo->setText(shell::toQ(line));
    showPaper();
}

bool PanelPrinter::simulated() const { return ports_.Lpt().backend == stand::Backend::kSimulated; }

std::optional<std::string> PanelPrinter::textBytes() {
    const auto page = static_cast<codepage::Id>(PrintCodePage->currentData().toInt());
    const stand::PrinterBytes bytes =
        stand::EncodeForPrinter(page, shell::fromQ(PrintText->text()));
    if (!bytes.error.empty()) {
        say(shell::toQ(bytes.error));
        return std::nullopt;
    }
    return bytes.bytes;
}

void PanelPrinter::PrintButtonClick() {
    shell::guarded(this, [this] {
        if (job_ || StepMode->isChecked()) return;
        const std::optional<std::string> bytes = textBytes();
        if (!bytes) return;
        job_ = std::make_unique<stand::PrintJob>(ports_, clock_, *bytes);
        control_ = job_->Control();
        say(QStringLiteral("Печать: %1 байт").arg(bytes->size()));
        record();
        TimerPrinter->start();
    });
    enableControls();
}

void PanelPrinter::StopButtonClick() {
    shell::guarded(this, [this] {
        if (!job_) return;
        job_->Stop();
        finishJob();
    });
    enableControls();
}

void PanelPrinter::StepModeClick() {
    shell::guarded(this, [this] {
        if (StepMode->isChecked()) {
            if (job_) {
                job_->Stop();
                finishJob();
            }
            writeControl(stand::kPrinterControl);
            say(
                QStringLiteral("Пошаговый режим: выставьте данные, затем отметьте и снимите "
                               "STROBE# и следите за BUSY и ACK#"));
            TimerPrinter->start();
            readStatus();
        } else {
            writeControl(stand::kPrinterControl);
            TimerPrinter->stop();
        }
    });
    StepStrobe->setChecked(false);
    enableControls();
}

void PanelPrinter::StepDataClick() {
    shell::guarded(this, [this] {
        const std::optional<std::string> bytes = textBytes();
        if (!bytes) return;
        data_ = static_cast<unsigned char>(bytes->front());
        dataSet_ = true;
        ports_.Out32(stand::kLptData, data_);
        const QString character = PrintText->text().left(1);
        say(QStringLiteral("На D0–D7 выставлен байт %1 (\"%2\")")
                .arg(shell::toQ(stand::HexByte(data_)), character));
        readStatus();
    });
}

void PanelPrinter::StepStrobeClick() {
    shell::guarded(this, [this] {
        const bool active = StepStrobe->isChecked();
        const int missedBefore = printer_.Missed();
        writeControl(stand::kPrinterControl | (active ? stand::kStrobeBit : 0));
        readStatus();
        if (simulated() && printer_.Missed() > missedBefore) {
            say(
                QStringLiteral("Строб пришёл, когда принтер был занят (BUSY = 1): байт не "
                               "принят"));
        } else {
            say(active ? QStringLiteral("STROBE# = 0: строб подан")
                       : QStringLiteral("STROBE# = 1: строб снят"));
        }
    });
}

void PanelPrinter::TearOffClick() {
    printer_.TearOffPaper();
    paperShown_ = 0;
    Paper->clear();
}

void PanelPrinter::TimerPrinterTimer() {
    shell::guarded(this, [this] {
        if (job_) {
            job_->Tick();
            data_ = job_->Data();
            control_ = job_->Control();
            status_ = job_->Status();
            record();
            showStatus();
            if (job_->Finished()) finishJob();
        } else {
            readStatus();
        }
        showPaper();
    });
    enableControls();
}

void PanelPrinter::writeControl(int value) {
    control_ = value;
    ports_.Out32(stand::kLptControl, value);
    record();
}

void PanelPrinter::readStatus() {
    status_ = ports_.Inp32(stand::kLptStatus);
    record();
    showStatus();
}

void PanelPrinter::finishJob() {
    const std::unique_ptr<stand::PrintJob> job = std::move(job_);
    if (!StepMode->isChecked()) TimerPrinter->stop();
    say(shell::toQ(stand::DescribeOutcome(*job)));
    PhaseText->clear();
}

void PanelPrinter::record() {
    std::uint32_t lines = static_cast<std::uint32_t>(data_ & 0xFF);
    if ((control_ & stand::kStrobeBit) == 0) lines |= 1U << kStrobeRow;
    if (status_ >= 0) {
        if (stand::Busy(status_)) lines |= 1U << kBusyRow;
        if (!stand::Acknowledging(status_)) lines |= 1U << kAckRow;
    }
    Chart->record(lines);
}

void PanelPrinter::showStatus() {
    if (status_ < 0) return;
    const QString lines = shell::toQ(stand::DescribeStatusLines(status_));
    if (lines != StatusLines->text()) {
        StatusLines->setText(lines);
        StatusLines->setAccessibleName(lines);
    }
    std::string phase =
        job_ ? stand::DescribeStep(job_->Current()) : stand::DescribeReadiness(status_);
    if (!job_ && dataSet_ && !simulated() && stand::EchoesData(status_, data_)) {
        phase += std::string(". ") + stand::kLoopbackNote;
    }
    if (const QString text = shell::toQ(phase); text != PhaseText->text()) {
        PhaseText->setText(text);
        PhaseText->setAccessibleDescription(text);
    }
}

void PanelPrinter::showPaper() {
    if (!simulated()) {
        if (paperShown_ != 0 || Paper->placeholderText().isEmpty()) {
            Paper->clear();
            Paper->setPlaceholderText(
                QStringLiteral("Печатает устройство, подключённое к LPT1; лента показывает "
                               "только бумагу имитации"));
            paperShown_ = 0;
        }
        return;
    }
    Paper->setPlaceholderText(QString());
    const std::string& paper = printer_.Paper();
    if (paper.size() == paperShown_) return;
    const auto page = static_cast<codepage::Id>(PrintCodePage->currentData().toInt());
    Paper->setPlainText(shell::toQ(codepage::Decode(page, paper)));
    Paper->moveCursor(QTextCursor::End);
    paperShown_ = paper.size();
}

void PanelPrinter::say(const QString& message) {
    PrintMessage->setText(message);
    PrintMessage->setAccessibleName(QStringLiteral("Итог печати: ") + message);
    QAccessibleEvent event(PrintMessage, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void PanelPrinter::enableControls() {
    const bool step = StepMode->isChecked();
    PrintButton->setEnabled(!job_ && !step);
    StopButton->setEnabled(job_ != nullptr);
    StepData->setEnabled(step);
    StepStrobe->setEnabled(step);
}

void PanelPrinter::showEvent(QShowEvent* event) {
    StandPanel::showEvent(event);
    if (event->spontaneous()) return;
    // The printer's cable takes the place of the loopback plug.
    ports_.AttachToSimulatedLpt(&printer_);
    showPorts(ports_);
}

void PanelPrinter::hideEvent(QHideEvent* event) {
    StandPanel::hideEvent(event);
    if (event->spontaneous()) return;
    if (job_) {
        job_->Stop();
        finishJob();
    }
    if (StepMode->isChecked()) {
        StepMode->setChecked(false);
        StepModeClick();
    }
    ports_.AttachToSimulatedLpt(nullptr);
    enableControls();
}
