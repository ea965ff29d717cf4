#include "stand/ui/panel_com.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/error_box.h"
#include "shell/qstr.h"
#include "stand/ui/stand_widgets.h"

namespace {

// Used by both timers. The chart fits ten seconds into 400 columns of 25 ms, so a poll every 100
// ms moves its traces by about 4 columns.
constexpr int kTimerPeriodMs = 100;
// The ground contact is added apart from kComPinRows, and Timer2Timer sets only the pins of that
// table, so this one stays off.
constexpr int kGroundPin = 5;
// The chart's rows, DTR, RTS, CTS, DSR, DCD and RI, as indices into the poll's pin rows.
constexpr std::array<std::size_t, 6> kChartRows{2, 3, 4, 5, 7, 6};

// The line boxes in the order of the logic's table.
constexpr std::array<QCheckBox * PanelCOM::*, 9> kLineMembers{
    &PanelCOM::sCheckBox16, &PanelCOM::sCheckBox17, &PanelCOM::sCheckBox18,
    &PanelCOM::sCheckBox19, &PanelCOM::sCheckBox20, &PanelCOM::sCheckBox21,
    &PanelCOM::sCheckBox22, &PanelCOM::sCheckBox23, &PanelCOM::sCheckBox24,
};

}  // namespace

PanelCOM::PanelCOM(stand::PortAccess& ports, QWidget* parent) : StandPanel(parent), stand_(ports) {
    setObjectName(QStringLiteral("PanelCOM"));
    Label10 = stand::ui::titleLabel(QStringLiteral(" Лабораторный стенд для работы с COM-портом"),
                                    QStringLiteral("Label10"), this);

    CheckMagnit = new QCheckBox(QStringLiteral("Магнит"), this);
    CheckMagnit->setObjectName(QStringLiteral("CheckMagnit"));
    connect(CheckMagnit, &QCheckBox::clicked, this, &PanelCOM::CheckMagnitClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildConnector(), 0, Qt::AlignTop);
    bottom->addSpacing(24);
    bottom->addWidget(buildRegisterGroup(), 0, Qt::AlignTop);
    bottom->addSpacing(24);
    bottom->addWidget(CheckMagnit, 0, Qt::AlignTop);
    bottom->addStretch();

    PortInfo = stand::ui::portInfoLabel(this);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label10);
    root->addSpacing(8);
    root->addWidget(buildLineBoxes());
    root->addSpacing(16);
    root->addLayout(bottom);
    root->addStretch();
    root->addWidget(PortInfo);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kTimerPeriodMs);
    connect(Timer2, &QTimer::timeout, this, &PanelCOM::Timer2Timer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(kTimerPeriodMs);
    connect(Timer3, &QTimer::timeout, this, &PanelCOM::Timer3Timer);
    hide();
}

QWidget* PanelCOM::buildLineBoxes() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    sCheckBox15 =
        stand::ui::masterBox(QStringLiteral("Data"), QStringLiteral("sCheckBox15"), column);
    connect(sCheckBox15, &QCheckBox::clicked, this, &PanelCOM::sCheckBox15Click);
    layout->addWidget(sCheckBox15);
    // Box i is named sCheckBox(i + 16) and stored through kLineMembers[i]: index 0 is sCheckBox16,
    // index 8 is sCheckBox24. kComLines must keep the same order, or a caption would stand beside
    // another line's box.
    for (std::size_t i = 0; i < kLineMembers.size(); ++i) {
        QCheckBox* box = stand::ui::lineBox(shell::toQ(stand::kComLines[i].caption),
                                            QStringLiteral("sCheckBox%1").arg(i + 16), column);
        this->*kLineMembers[i] = box;
        layout->addWidget(box);
        // DTR and RTS are connected to their own slots after the loop. The two constants must
        // match positions 3 and 6 of kLineMembers, where sCheckBox19 and sCheckBox22 stand;
        // otherwise one box would have two handlers and another none.
        if (i != stand::kComDtrLine && i != stand::kComRtsLine) {
            // A plain box: its mark is all that changes.
            connect(box, &QCheckBox::clicked, this, [this, i] { lineClick(i); });
        }
    }
    connect(sCheckBox19, &QCheckBox::clicked, this, &PanelCOM::sCheckBox19Click);
    connect(sCheckBox22, &QCheckBox::clicked, this, &PanelCOM::sCheckBox22Click);
    return column;
}

QWidget* PanelCOM::buildConnector() {
    auto* group = new QWidget(this);
    sLabel43 = stand::ui::headingLabel(QStringLiteral("Контакты последовательного порта COM1"),
                                       QStringLiteral("sLabel43"), group);
    sPanel3 = new ConnectorPicture(5, 4, group);
    sPanel3->setObjectName(QStringLiteral("sPanel3"));
    for (const stand::ComPinRow& row : stand::kComPinRows) {
        const QString signal = QString::fromLatin1(row.signal);
        // The pin number is used as an unchecked index, so a row's pin has to lie within 1..9.
        EditComPin[static_cast<std::size_t>(row.pin)] =
            sPanel3->addPin(row.pin, signal, QStringLiteral("EditComPin%1").arg(row.pin));
        sPanel3->addLabel(row.pin, signal);
    }
    EditComPin[kGroundPin] = sPanel3->addPin(kGroundPin, QStringLiteral("GND"),
                                             QStringLiteral("EditComPin%1").arg(kGroundPin));
    sPanel3->addLabel(kGroundPin, QStringLiteral("GND"));

    std::vector<LineChart::Row> rows;
    // Timer2Timer packs its bits through the same kChartRows, which keeps each trace beside its
    // own name.
    for (const std::size_t index : kChartRows) {
        const stand::ComPinRow& row = stand::kComPinRows[index];
        const QString name = QString::fromLatin1(row.signal);
        rows.push_back({QStringLiteral("%1  %2").arg(row.pin).arg(name), name});
    }
    Chart = new LineChart(QStringLiteral("Временная диаграмма линий COM за 10 секунд"),
                          std::move(rows), stand::SteadyClock(), group);
    Chart->setObjectName(QStringLiteral("ChartCOM"));

    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sLabel43);
    layout->addWidget(sPanel3);
    layout->addSpacing(6);
    layout->addWidget(Chart);
    return group;
}

QFrame* PanelCOM::buildRegisterGroup() {
    sPanel4 = stand::ui::registerGroup(QStringLiteral("sPanel4"), this);
    CheckComStatus = new QCheckBox(QStringLiteral("Status"), sPanel4);
    CheckComStatus->setObjectName(QStringLiteral("CheckComStatus"));
    connect(CheckComStatus, &QCheckBox::clicked, this, &PanelCOM::CheckComStatus1Click);
    auto* grid = new QGridLayout(sPanel4);
    grid->addWidget(CheckComStatus, 0, 0, 1, 2);
    LabelComStatus0 =
        stand::ui::registerRow(grid, 1, QStringLiteral("ofs: +0 --->"),
                               QStringLiteral("LabStatus1"), QStringLiteral("Регистр данных"));
    // The name given to registerRow is the text shown until the first poll; the object name is set
    // separately to match the member.
    LabelComStatus0->setObjectName(QStringLiteral("LabelComStatus0"));
    LabelComStatus4 = stand::ui::registerRow(grid, 2, QStringLiteral("ofs: +4 --->"),
                                             QStringLiteral("LabStatus2"),
                                             QStringLiteral("Регистр управления модемом"));
    LabelComStatus4->setObjectName(QStringLiteral("LabelComStatus4"));
    LabelComStatus6 = stand::ui::registerRow(grid, 3, QStringLiteral("ofs: +6 --->"),
                                             QStringLiteral("LabStatus3"),
                                             QStringLiteral("Регистр состояния модема"));
    LabelComStatus6->setObjectName(QStringLiteral("LabelComStatus6"));
    return sPanel4;
}

void PanelCOM::ShowPortStatus(const stand::PortStatus& status) {
    PortInfo->setText(shell::toQ(stand::DescribeStatus(status)));
}

// Qt emits clicked after the box has changed, so isChecked already gives the new mark.
void PanelCOM::sCheckBox15Click() {
    run([this] { stand_.DataMasterClicked(sCheckBox15->isChecked()); });
}

void PanelCOM::sCheckBox19Click() { lineClick(stand::kComDtrLine); }

void PanelCOM::sCheckBox22Click() { lineClick(stand::kComRtsLine); }

void PanelCOM::CheckComStatus1Click() {
    run([this] {
        // The logic hears of the click first, and the timer then follows its answer instead of the
        // box. Stopping the timer clears nothing: labels, pins and chart keep the last reading.
        stand_.StatusClicked(CheckComStatus->isChecked());
        if (stand_.Boxes().status) {
            Timer2->start();
        } else {
            Timer2->stop();
        }
    });
}

void PanelCOM::CheckMagnitClick() {
    run([this] {
        // Here the timer follows the box itself, not stand_.Boxes(). A timeout is delivered by the
        // event loop, so starting the timer does not call Timer3Timer on the spot.
        if (CheckMagnit->isChecked()) {
            Timer3->start();
        } else {
            Timer3->stop();
        }
        stand_.MagnetClicked(CheckMagnit->isChecked());
    });
}

void PanelCOM::Timer2Timer() {
    shell::guarded(this, [this] {
        const stand::ComReading reading = stand_.Poll();
        LabelComStatus0->setValue(reading.data);
        LabelComStatus4->setValue(reading.modemControl);
        LabelComStatus6->setValue(reading.modemStatus);
        for (std::size_t i = 0; i < stand::kComPinRows.size(); ++i) {
            EditComPin[static_cast<std::size_t>(stand::kComPinRows[i].pin)]->setOn(
                reading.pinsOn[i]);
        }
    });
    recordSeen();
}

void PanelCOM::Timer3Timer() {
    shell::guarded(this, [this] { stand_.MagnetTick(); });
    recordSeen();
}

void PanelCOM::recordSeen() {
    const std::optional<stand::ComReading> seen = stand_.TakeSeen();
    if (!seen) return;
    std::uint32_t lines = 0;
    for (std::size_t row = 0; row < kChartRows.size(); ++row) {
        if (seen->pinsOn[kChartRows[row]]) lines |= std::uint32_t{1} << row;
    }
    Chart->record(lines);
}

// at() throws std::out_of_range for an index above 8 instead of reading past the table.
QCheckBox* PanelCOM::line(std::size_t index) const { return this->*kLineMembers.at(index); }

void PanelCOM::lineClick(std::size_t index) {
    run([this, index] { stand_.LineClicked(index, line(index)->isChecked()); });
}

// Runs a box handler, then shows the check marks the logic ended with.
void PanelCOM::run(const std::function<void()>& work) {
    shell::guarded(this, work);
    recordSeen();
    const stand::ComBoxes& boxes = stand_.Boxes();
    sCheckBox15->setChecked(boxes.data);
    for (std::size_t i = 0; i < boxes.lines.size(); ++i) line(i)->setChecked(boxes.lines[i]);
    CheckComStatus->setChecked(boxes.status);
    CheckMagnit->setChecked(boxes.magnet);
}
