#include "stand/ui/panel_lpt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/error_box.h"
#include "shell/qstr.h"
#include "stand/ui/stand_widgets.h"

namespace {

// Ten polls a second; at 25 ms a column the chart moves by about 4 columns each time.
constexpr int kPollPeriodMs = 100;
// Contacts 18 to 25, eight in all, are ground. They are made outside kLptPinRows, and Timer1Timer
// does not touch them.
constexpr int kFirstGroundPin = 18;
constexpr int kLastPin = 25;

// The line boxes with their click handlers, in the order of the logic's tables.
struct LineMember {
    // Pointers to members let the tables be constants that exist before any panel;
    // buildLineColumns stores the real box through this one.
    QCheckBox* PanelLPT::*box;
    void (PanelLPT::*handler)();
};

// The position is the line number: entry 0 is sCheckBox3 and entry 7 is sCheckBox10. Each handler
// below passes that same number to dataLineClick, so a reordered entry would need its handler
// changed too.
constexpr std::array<LineMember, 8> kDataLineMembers{{
    {&PanelLPT::sCheckBox3, &PanelLPT::sCheckBox3Click},
    {&PanelLPT::sCheckBox4, &PanelLPT::sCheckBox4Click},
    {&PanelLPT::sCheckBox5, &PanelLPT::sCheckBox5Click},
    {&PanelLPT::sCheckBox6, &PanelLPT::sCheckBox6Click},
    {&PanelLPT::sCheckBox7, &PanelLPT::sCheckBox7Click},
    {&PanelLPT::sCheckBox8, &PanelLPT::sCheckBox8Click},
    {&PanelLPT::sCheckBox9, &PanelLPT::sCheckBox9Click},
    {&PanelLPT::sCheckBox10, &PanelLPT::sCheckBox10Click},
}};

// Same rule as for the data lines: entry 0 is sCheckBox11 and its handler passes 0, entry 3 is
// sCheckBox14 and its handler passes 3.
constexpr std::array<LineMember, 4> kControlLineMembers{{
    {&PanelLPT::sCheckBox11, &PanelLPT::sCheckBox11Click},
    {&PanelLPT::sCheckBox12, &PanelLPT::sCheckBox12Click},
    {&PanelLPT::sCheckBox13, &PanelLPT::sCheckBox13Click},
    {&PanelLPT::sCheckBox14, &PanelLPT::sCheckBox14Click},
}};

}  // namespace

PanelLPT::PanelLPT(stand::PortAccess& ports, QWidget* parent) : StandPanel(parent), stand_(ports) {
    setObjectName(QStringLiteral("PanelLPT"));
    Label2 = stand::ui::titleLabel(QStringLiteral(" Лабораторный стенд для работы с LPT-портом"),
                                   QStringLiteral("Label2"), this);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildConnector(), 0, Qt::AlignTop);
    bottom->addSpacing(24);
    bottom->addWidget(buildRegisterGroup(), 0, Qt::AlignTop);
    bottom->addStretch();

    PortInfo = stand::ui::portInfoLabel(this);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Label2);
    root->addSpacing(8);
    root->addWidget(buildLineColumns());
    root->addSpacing(16);
    root->addLayout(bottom);
    root->addStretch();
    root->addWidget(PortInfo);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kPollPeriodMs);
    connect(Timer1, &QTimer::timeout, this, &PanelLPT::Timer1Timer);
    hide();
}

QWidget* PanelLPT::buildLineColumns() {
    auto* columns = new QWidget(this);
    auto* left = new QVBoxLayout;
    sCheckBox1 =
        stand::ui::masterBox(QStringLiteral("Data"), QStringLiteral("sCheckBox1"), columns);
    connect(sCheckBox1, &QCheckBox::clicked, this, &PanelLPT::sCheckBox1Click);
    left->addWidget(sCheckBox1);
    // The object name comes from the index, i + 3, and has to agree with the member in the table:
    // i = 0 gives sCheckBox3, i = 7 gives sCheckBox10. The caption is taken from kLptDataLines at
    // the same index, so that table needs the same order and at least 8 entries.
    for (std::size_t i = 0; i < kDataLineMembers.size(); ++i) {
        QCheckBox* box = stand::ui::lineBox(shell::toQ(stand::kLptDataLines[i].caption),
                                            QStringLiteral("sCheckBox%1").arg(i + 3), columns);
        this->*kDataLineMembers[i].box = box;
        connect(box, &QCheckBox::clicked, this, kDataLineMembers[i].handler);
        left->addWidget(box);
    }

    auto* right = new QVBoxLayout;
    CheckBox_Control = stand::ui::masterBox(QStringLiteral("Control"),
                                            QStringLiteral("CheckBox_Control"), columns);
    connect(CheckBox_Control, &QCheckBox::clicked, this, &PanelLPT::CheckBox_ControlClick);
    right->addWidget(CheckBox_Control);
    // Here the names start at 11, so i = 3 gives sCheckBox14, the last control box.
    for (std::size_t i = 0; i < kControlLineMembers.size(); ++i) {
        QCheckBox* box = stand::ui::lineBox(shell::toQ(stand::kLptControlLines[i].caption),
                                            QStringLiteral("sCheckBox%1").arg(i + 11), columns);
        this->*kControlLineMembers[i].box = box;
        connect(box, &QCheckBox::clicked, this, kControlLineMembers[i].handler);
        right->addWidget(box);
    }
    right->addSpacing(24);
    sCheckBox2 = stand::ui::lineBox(QStringLiteral("Сменить направление"),
                                    QStringLiteral("sCheckBox2"), columns);
    connect(sCheckBox2, &QCheckBox::clicked, this, &PanelLPT::sCheckBox2Click);
    right->addWidget(sCheckBox2);

    auto* layout = new QHBoxLayout(columns);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addSpacing(32);
    layout->addLayout(right);
    // The right column is shorter than the left; without this alignment its boxes would be spread
    // over the full height.
    layout->setAlignment(right, Qt::AlignTop);
    layout->addStretch();
    return columns;
}

QWidget* PanelLPT::buildConnector() {
    auto* group = new QWidget(this);
    Label33 = stand::ui::headingLabel(QStringLiteral("Контакты параллельного порта LPT"),
                                      QStringLiteral("Label33"), group);
    // 13 + 12 makes the 25 contacts that Pin[1] to Pin[25] stand for.
    sPanel2 = new ConnectorPicture(13, 12, group);
    sPanel2->setObjectName(QStringLiteral("sPanel2"));
    for (const stand::PinRow& row : stand::kLptPinRows) {
        const QString label = QString::fromLatin1(row.label);
        // The index is not checked, so a pin in kLptPinRows must stay below 26. Slot 0 is left
        // null because pins count from 1.
        Pin[static_cast<std::size_t>(row.pin)] =
            sPanel2->addPin(row.pin, label, QStringLiteral("Pin%1").arg(row.pin));
        sPanel2->addLabel(row.pin, label);
    }
    // The ground contacts get no label each; one long label under the whole run serves them all.
    for (int pin = kFirstGroundPin; pin <= kLastPin; ++pin) {
        Pin[static_cast<std::size_t>(pin)] =
            sPanel2->addPin(pin, QStringLiteral("GND"), QStringLiteral("Pin%1").arg(pin));
    }
    sPanel2->addLabelUnder(kFirstGroundPin, kLastPin,
                           QStringLiteral("GND----------------------------------------GND"));

    std::vector<LineChart::Row> rows;
    // Rows are added in table order, one per entry, because Timer1Timer uses the table index as
    // the chart's bit number. Leaving out or moving a row here would shift the traces against
    // their names.
    for (const stand::PinRow& row : stand::kLptPinRows) {
        const QString name = QString::fromLatin1(row.label);
        // The field width of 2 pads one-digit pins with a space, so pin 2 gives " 2" and lines up
        // with pin 10.
        rows.push_back({QStringLiteral("%1  %2").arg(row.pin, 2).arg(name), name});
    }
    Chart = new LineChart(QStringLiteral("Временная диаграмма линий LPT за 10 секунд"),
                          std::move(rows), stand::SteadyClock(), group);
    Chart->setObjectName(QStringLiteral("ChartLPT"));

    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label33);
    layout->addWidget(sPanel2);
    layout->addSpacing(6);
    layout->addWidget(Chart);
    return group;
}

QFrame* PanelLPT::buildRegisterGroup() {
    sPanel1 = stand::ui::registerGroup(QStringLiteral("sPanel1"), this);
    CheckLPTStatus = new QCheckBox(QStringLiteral("Status"), sPanel1);
    CheckLPTStatus->setObjectName(QStringLiteral("CheckLPTStatus"));
    connect(CheckLPTStatus, &QCheckBox::clicked, this, &PanelLPT::CheckLPTStatusClick);
    auto* grid = new QGridLayout(sPanel1);
    grid->addWidget(CheckLPTStatus, 0, 0, 1, 2);
    // Unlike on the serial panel, the text shown before the first poll is the member's own name,
    // so no other object name is set afterwards.
    LabStatus1 =
        stand::ui::registerRow(grid, 1, QStringLiteral("ofs: +0 --->"),
                               QStringLiteral("LabStatus1"), QStringLiteral("Регистр данных"));
    LabStatus2 =
        stand::ui::registerRow(grid, 2, QStringLiteral("ofs: +1 --->"),
                               QStringLiteral("LabStatus2"), QStringLiteral("Регистр состояния"));
    LabStatus3 =
        stand::ui::registerRow(grid, 3, QStringLiteral("ofs: +2 --->"),
                               QStringLiteral("LabStatus3"), QStringLiteral("Регистр управления"));
    return sPanel1;
}

void PanelLPT::ShowPortStatus(const stand::PortStatus& status) {
    PortInfo->setText(shell::toQ(stand::DescribeStatus(status)));
}

// The box has already changed when clicked arrives, so the lambda reads the new mark. Line boxes
// that the logic switches along with the master are updated by run.
void PanelLPT::sCheckBox1Click() {
    run([this] { stand_.DataMasterClicked(sCheckBox1->isChecked()); });
}

void PanelLPT::sCheckBox2Click() {
    run([this] { stand_.DirectionClicked(sCheckBox2->isChecked()); });
}

void PanelLPT::sCheckBox3Click() { dataLineClick(0); }
void PanelLPT::sCheckBox4Click() { dataLineClick(1); }
void PanelLPT::sCheckBox5Click() { dataLineClick(2); }
void PanelLPT::sCheckBox6Click() { dataLineClick(3); }
void PanelLPT::sCheckBox7Click() { dataLineClick(4); }
void PanelLPT::sCheckBox8Click() { dataLineClick(5); }
void PanelLPT::sCheckBox9Click() { dataLineClick(6); }
void PanelLPT::sCheckBox10Click() { dataLineClick(7); }
void PanelLPT::sCheckBox11Click() { controlLineClick(0); }
void PanelLPT::sCheckBox12Click() { controlLineClick(1); }
void PanelLPT::sCheckBox13Click() { controlLineClick(2); }
void PanelLPT::sCheckBox14Click() { controlLineClick(3); }

void PanelLPT::CheckBox_ControlClick() {
    run([this] { stand_.ControlMasterClicked(CheckBox_Control->isChecked()); });
}

void PanelLPT::CheckLPTStatusClick() {
    // The timer obeys stand_.Boxes().status as it is after StatusClicked, not the raw click. If
    // StatusClicked throws, the lines after it are skipped and the timer stays as it was.
    run([this] {
        stand_.StatusClicked(CheckLPTStatus->isChecked());
        if (stand_.Boxes().status) {
            Timer1->start();
        } else {
            Timer1->stop();
        }
    });
}

void PanelLPT::Timer1Timer() {
    shell::guarded(this, [this] {
        const stand::LptReading reading = stand_.Poll();
        LabStatus1->setValue(reading.data);
        LabStatus2->setValue(reading.status);
        LabStatus3->setValue(reading.control);
        for (std::size_t i = 0; i < stand::kLptPinRows.size(); ++i) {
            Pin[static_cast<std::size_t>(stand::kLptPinRows[i].pin)]->setOn(reading.pinsOn[i]);
        }
    });
    recordSeen();
}

void PanelLPT::recordSeen() {
    const std::optional<stand::LptReading> seen = stand_.TakeSeen();
    if (!seen) return;
    std::uint32_t lines = 0;
    for (std::size_t i = 0; i < stand::kLptPinRows.size(); ++i) {
        if (seen->pinsOn[i]) lines |= std::uint32_t{1} << i;
    }
    Chart->record(lines);
}

// The eight data slots meet here. The mark is read inside the work, before run overwrites it from
// the logic's state.
void PanelLPT::dataLineClick(std::size_t line) {
    run([this, line] { stand_.DataLineClicked(line, dataLine(line)->isChecked()); });
}

void PanelLPT::controlLineClick(std::size_t line) {
    run([this, line] { stand_.ControlLineClicked(line, controlLine(line)->isChecked()); });
}

// at() throws std::out_of_range for a line above 7. run calls this for each entry of
// boxes.dataLines, so that array must not be longer than the table.
QCheckBox* PanelLPT::dataLine(std::size_t line) const {
    return this->*kDataLineMembers.at(line).box;
}

QCheckBox* PanelLPT::controlLine(std::size_t line) const {
    return this->*kControlLineMembers.at(line).box;
}

// Runs a box handler, then shows the check marks the logic ended with.
void PanelLPT::run(const std::function<void()>& work) {
    shell::guarded(this, work);
    recordSeen();
    const stand::LptBoxes& boxes = stand_.Boxes();
    sCheckBox1->setChecked(boxes.data);
    for (std::size_t i = 0; i < boxes.dataLines.size(); ++i) {
        dataLine(i)->setChecked(boxes.dataLines[i]);
    }
    CheckBox_Control->setChecked(boxes.control);
    for (std::size_t i = 0; i < boxes.controlLines.size(); ++i) {
        controlLine(i)->setChecked(boxes.controlLines[i]);
    }
    sCheckBox2->setChecked(boxes.direction);
    CheckLPTStatus->setChecked(boxes.status);
}
