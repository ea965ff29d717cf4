/*
 * Lets the user set the opacity of the main window with a slider and a check box. Both of these
 * handlers store their widget's state in transparency_ and then call apply(), which hands the
 * resulting value to the window. Edit1 only displays the slider's value; its text is not read back
 * here.
 */
#include "app/form2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

TForm2::TForm2(QWidget* mainWindow)
    : QDialog(mainWindow),
      mainWindow_(mainWindow),
      TrackBar1(new QSlider(Qt::Horizontal, this)),
      CheckBox1(new QCheckBox(QStringLiteral("Включить прозрачность:"), this)),
      Edit1(new QLineEdit(QString::number(logic::WindowTransparency::kOpaque), this)),
      BitBtn1(new QPushButton(QStringLiteral("Закрыть"), this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Настройка окна"));
    setPalette(QPalette(QColor(192, 192, 192)));
    setFixedSize(280, 114);

    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setAccessibleName(QStringLiteral("Непрозрачность окна"));
    // The range comes before setValue(), because a slider clamps its value to the current range, 0
    // to 99 by default.
    TrackBar1->setRange(logic::WindowTransparency::kMinimum, logic::WindowTransparency::kOpaque);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setPageStep(10);
    TrackBar1->setValue(logic::WindowTransparency::kSliderStart);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Значение непрозрачности"));
    Edit1->setFixedWidth(44);
    Edit1->setAlignment(Qt::AlignRight);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setVerticalSpacing(2);
    layout->addWidget(TrackBar1, 0, 0, 1, 2);
    layout->addWidget(CheckBox1, 1, 0);
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(BitBtn1, 2, 0, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(0, 1);

    // Connected after the start position is set: the opacity stays 255 until the slider moves.
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm2::TrackBar1Change);
    // The clicked signal comes from clicks, not from setChecked(), so checking the box from code
    // would leave the opacity as it is.
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
}

void TForm2::TrackBar1Change() {
    transparency_.SliderMoved(TrackBar1->value());
    Edit1->setText(QString::number(TrackBar1->value()));
    apply();
}

void TForm2::CheckBox1Click() {
    transparency_.SetEnabled(CheckBox1->isChecked());
    apply();
}

void TForm2::BitBtn1Click() { close(); }

void TForm2::apply() {
    // setWindowOpacity() takes 0.0 to 1.0. The cast forces a floating-point division: 51 of 255
    // gives 0.2, where an integer division would give 0.
    mainWindow_->setWindowOpacity(transparency_.EffectiveOpacity() /
                                  static_cast<double>(logic::WindowTransparency::kOpaque));
}
