#include "quiz/ui/picture_box.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    const int left = (width() - image_.width()) / 2;
    const int top = (height() - image_.height()) / 2;
    painter.drawImage(left, top, image_);
}
