#include "app/about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* teal(const QString& text, const QString& family, int pixels, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(family);
    // Pixels, not points, so the text keeps its proportion to the fixed sizes of the layout.
    font.setPixelSize(pixels);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #008080;"));
    return label;
}

}  // namespace

TAbout::TAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("О программе"));
    setAccessibleDescription(QStringLiteral(
        "«Тальмирон» — заголовок окна программы «Велорна»: это одна программа, её команда — "
        "velorna."));
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(192, 192, 192)));
}

// Both show() and exec() pass through here. The contents come before the base call, which triggers
// showEvent, and scalePicture then uses pictureLabel_.
void TAbout::setVisible(bool visible) {
    if (visible) contents_.ensure();
    QDialog::setVisible(visible);
}

void TAbout::createContents() {
    auto* layout = new QVBoxLayout(this);
    auto* band = teal(QStringLiteral("Тальмирон"), QStringLiteral("Verdana"), 48, this);
    band->setFixedHeight(177);
    band->setAlignment(Qt::AlignCenter);
    layout->addWidget(band);

    auto* body = new QHBoxLayout;
    auto* authors = new QVBoxLayout;
    authors->addWidget(teal(QStringLiteral("Коллектив разработчиков «Велорна»"),
                            QStringLiteral("Tahoma"), 29, this));
    for (const char* line :
         {"Электронный учебник по курсу «Интерфейсы периферийных устройств»",
          "Кафедра вычислительной техники", "Факультет информатики и радиоэлектроники",
          "Учебная лаборатория интерфейсов ПК", "2026"})
        authors->addWidget(teal(QString::fromUtf8(line), QStringLiteral("Tahoma"), 24, this));
    authors->addStretch();
    // The authors take the width left beside the fixed panel, and their lines wrap within it.
    body->addLayout(authors, 1);

    auto* panel = new QFrame(this);
    panel->setFixedWidth(664);
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);
    panel->setLineWidth(5);
    auto* panelLayout = new QVBoxLayout(panel);
    pictureLabel_ = new QLabel(panel);
    pictureLabel_->setAlignment(Qt::AlignCenter);
    // A label's minimum otherwise follows its pixmap, and a scaled picture would keep the window
    // from shrinking again.
    pictureLabel_->setMinimumSize(1, 1);
    panelLayout->addWidget(pictureLabel_);
    body->addWidget(panel);
    layout->addLayout(body, 1);
}

void TAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
    scalePicture();
}

void TAbout::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    scalePicture();
}

void TAbout::scalePicture() {
    // Resize events can come before the first showing, when there may be no label yet and loading
    // the picture would be too early.
    if (!isVisible()) return;
    // Decoded on first showing, so that it costs the program's start nothing.
    if (picture_.isNull()) picture_.load(QStringLiteral(":/about/picture.jpg"));
    // Scaled from the full picture each time, so repeated resizing doesn't blur it. A 1300×1000
    // picture in a 650×400 label gets the smaller factor, 0.4, and becomes 520×400.
    pictureLabel_->setPixmap(
        picture_.scaled(pictureLabel_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
