#include "admin/ui/picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "app/shell/metafile.h"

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
    const auto refuse = [&](const QString& why) {
        *problem = QStringLiteral("Картинку «%1» показать нельзя: %2")
                       .arg(QDir::toNativeSeparators(path), why);
        return QPixmap();
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("файл не читается"));
    const QByteArray bytes = file.readAll();
    QImage image;
    if (shell::isMetafile(bytes)) {
        QString why;
        image = shell::renderMetafile(bytes, &why);
        if (image.isNull()) return refuse(why);
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        image = reader.read();
        if (image.isNull()) return refuse(readerProblem(reader));
    }
    if (image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

}  // namespace admin::ui
