#include "admin/ui/picture.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

static void initAdminResources() { Q_INIT_RESOURCE(admin); }

namespace admin::ui {
namespace {

QString readerProblem(const QImageReader& reader) {
    switch (reader.error()) {
        case QImageReader::FileNotFoundError:
            return QStringLiteral("файл не найден");
        case QImageReader::DeviceError:
            return QStringLiteral("файл не читается");
        case QImageReader::UnsupportedFormatError:
            return QStringLiteral("это не картинка известного формата");
        case QImageReader::InvalidDataError:
            return QStringLiteral("файл картинки повреждён");
        case QImageReader::UnknownError:
            break;
    }
    return reader.errorString();
}

}  // namespace

QPixmap placeholderPicture(const QSize& box) {
    initAdminResources();
    QPixmap picture(box);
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
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("Картинку «%1» показать нельзя: %2")
                       .arg(QDir::toNativeSeparators(path), readerProblem(reader));
        return {};
    }
    if (image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

}  // namespace admin::ui
