/*
 * Supplies the pictures of the question editor: a placeholder drawn from a built-in SVG, and a
 * file's image fitted for the panel. Decoding is left to the picture loader, whose failures become
 * a null pixmap and a message.
 */
#include "admin/ui/picture.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include "picture/picture_loader.h"

// Stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void initAdminResources() { Q_INIT_RESOURCE(admin); }

namespace admin::ui {

QPixmap placeholderPicture(const QSize& box) {
    initAdminResources();
    QPixmap picture(box);
    // A new pixmap has undefined content, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QStringLiteral(":/admin/placeholder.svg")).render(&painter);
    return picture;
}

QString pictureDialogFilter() {
    return QStringLiteral(
        "Все картинки (*.bmp *.ico *.emf *.wmf *.jpg *.jpeg *.png);;"
        "Точечные рисунки (*.bmp);;Значки (*.ico);;Расширенные метафайлы (*.emf);;"
        "Метафайлы (*.wmf);;Рисунки JPEG (*.jpg *.jpeg);;Рисунки PNG (*.png);;Все файлы (*)");
}

QPixmap loadPicture(const QString& path, const QSize& box, QString* problem) {
    const picture::Picture loaded = picture::loadPicture(path);
    // This message is passed on as it is; other failures get the path added below.
    if (loaded.failure == picture::PictureFailure::Unreadable) {
        *problem = loaded.problem;
        return QPixmap();
    }
    if (loaded.image.isNull()) {
        *problem = QStringLiteral("Картинку «%1» показать нельзя: %2")
                       .arg(QDir::toNativeSeparators(path), loaded.problem);
        return QPixmap();
    }
    QImage image = loaded.image;
    // Only height triggers scaling: for a 225 by 137 box, 300 by 274 becomes 150 by 137.
    if (image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

}  // namespace admin::ui
