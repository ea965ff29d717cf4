#include "stand/ui/line_settings_box.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <array>

#include "shell/qstr.h"

namespace {

// The usual rates, and the slowest the divisor allows.
constexpr std::array<int, 15> kDivisors{1,   2,   3,    6,    12,   24,   48,    96,
                                        192, 384, 1047, 2304, 11520, 57600, 65535};

QString baudText(int divisor) {
    const double baud = stand::Baud(divisor);
    QString text = QString::number(baud, 'f', baud < 100 ? 2 : 0);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QComboBox* comboBox(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    return box;
}

}  // namespace

LineSettingsBox::LineSettingsBox(const QString& prefix, const QString& whose, QWidget* parent)
    : QWidget(parent) {
    SpeedBox = comboBox(prefix + QStringLiteral("SpeedBox"), QStringLiteral("Скорость") + whose,
                        this);
    for (const int divisor : kDivisors) {
        SpeedBox->addItem(baudText(divisor) + QStringLiteral(" бод"), divisor);
    }
    DivisorBox = new QSpinBox(this);
    DivisorBox->setObjectName(prefix + QStringLiteral("DivisorBox"));
    DivisorBox->setAccessibleName(QStringLiteral("Делитель частоты") + whose);
    DivisorBox->setRange(1, stand::kMaxDivisor);
    BaudLabel = new QLabel(this);
    BaudLabel->setObjectName(prefix + QStringLiteral("BaudLabel"));

    DataBitsBox = comboBox(prefix + QStringLiteral("DataBitsBox"),
                           QStringLiteral("Биты данных") + whose, this);
    for (int bits = 5; bits <= 8; ++bits) DataBitsBox->addItem(QString::number(bits), bits);
    ParityBox = comboBox(prefix + QStringLiteral("ParityBox"), QStringLiteral("Чётность") + whose,
                         this);
    ParityBox->addItem(QStringLiteral("нет"), static_cast<int>(stand::Parity::kNone));
    ParityBox->addItem(QStringLiteral("нечётность (odd)"), static_cast<int>(stand::Parity::kOdd));
    ParityBox->addItem(QStringLiteral("чётность (even)"), static_cast<int>(stand::Parity::kEven));
    ParityBox->addItem(QStringLiteral("всегда 1 (mark)"), static_cast<int>(stand::Parity::kMark));
    ParityBox->addItem(QStringLiteral("всегда 0 (space)"), static_cast<int>(stand::Parity::kSpace));
    StopBitsBox = comboBox(prefix + QStringLiteral("StopBitsBox"),
                           QStringLiteral("Стоповые биты") + whose, this);
    StopBitsBox->addItem(QStringLiteral("1"));
    StopBitsBox->addItem(QStringLiteral("2"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto row = [&](int at, const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1);
        if (extra) grid->addWidget(extra, at, 2);
    };
    row(0, QStringLiteral("Скорость:"), SpeedBox);
    row(1, QStringLiteral("Делитель:"), DivisorBox, BaudLabel);
    row(2, QStringLiteral("Биты данных:"), DataBitsBox);
    row(3, QStringLiteral("Чётность:"), ParityBox);
    row(4, QStringLiteral("Стоп-биты:"), StopBitsBox);
    grid->setColumnStretch(3, 1);

    connect(SpeedBox, &QComboBox::activated, this, &LineSettingsBox::speedChosen);
    connect(DivisorBox, &QSpinBox::valueChanged, this, &LineSettingsBox::divisorChanged);
    connect(DataBitsBox, &QComboBox::currentIndexChanged, this, [this] {
        nameLongStop();
        Q_EMIT changed();
    });
    connect(ParityBox, &QComboBox::currentIndexChanged, this, &LineSettingsBox::changed);
    connect(StopBitsBox, &QComboBox::currentIndexChanged, this, &LineSettingsBox::changed);
    setSettings({});
}

stand::LineSettings LineSettingsBox::settings() const {
    stand::LineSettings settings;
    settings.divisor = DivisorBox->value();
    settings.dataBits = DataBitsBox->currentData().toInt();
    settings.parity = static_cast<stand::Parity>(ParityBox->currentData().toInt());
    settings.longStop = StopBitsBox->currentIndex() == 1;
    return settings;
}

void LineSettingsBox::setSettings(const stand::LineSettings& settings) {
    {
        const QSignalBlocker blockData(DataBitsBox);
        const QSignalBlocker blockParity(ParityBox);
        const QSignalBlocker blockStop(StopBitsBox);
        DataBitsBox->setCurrentIndex(settings.dataBits - 5);
        ParityBox->setCurrentIndex(static_cast<int>(settings.parity));
        StopBitsBox->setCurrentIndex(settings.longStop ? 1 : 0);
        nameLongStop();
    }
    if (DivisorBox->value() == settings.divisor) {
        divisorChanged(settings.divisor);
    } else {
        DivisorBox->setValue(settings.divisor);
    }
}

void LineSettingsBox::speedChosen(int index) {
    DivisorBox->setValue(SpeedBox->itemData(index).toInt());
}

void LineSettingsBox::divisorChanged(int divisor) {
    BaudLabel->setText(QStringLiteral("= %1 бод").arg(baudText(divisor)));
    const QSignalBlocker block(SpeedBox);
    SpeedBox->setCurrentIndex(SpeedBox->findData(divisor));
    Q_EMIT changed();
}

void LineSettingsBox::nameLongStop() {
    StopBitsBox->setItemText(1, DataBitsBox->currentData().toInt() == 5 ? QStringLiteral("1,5")
                                                                        : QStringLiteral("2"));
}
