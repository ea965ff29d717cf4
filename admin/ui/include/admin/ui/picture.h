#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace admin::ui {

// The fixed picture shown while a question has none.
QPixmap placeholderPicture(const QSize& box);

// The picture dialog's filter: bitmaps, icons, metafiles, JPEG and PNG.
QString pictureDialogFilter();

// The picture of a file as a box of `box` shows it: taller pictures scaled down to fit the box,
// keeping their proportions, others at their own size. A null pixmap, with `problem` saying why
// in Russian, when the file cannot be shown.
QPixmap loadPicture(const QString& path, const QSize& box, QString* problem);

}  // namespace admin::ui
