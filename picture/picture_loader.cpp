#include "picture/picture_loader.h"

#include <QBuffer>
#include <QImageReader>

#include "file_replace/file_messages.h"
#include "file_replace/regular_file.h"
#include "picture/metafile.h"
#include "shell/qstr.h"

namespace picture {
namespace {

constexpr std::uint64_t kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kMaxDecodedMegabytes = 64;

// Meant for use after a failed read, when the error is set. Only an unknown format has its own
// wording.
QString readerProblem(const QImageReader& reader) {
    switch (reader.error()) {
        case QImageReader::UnsupportedFormatError:
            return QStringLiteral("это не картинка известного формата");
        case QImageReader::FileNotFoundError:
        case QImageReader::DeviceError:
        case QImageReader::InvalidDataError:
        case QImageReader::UnknownError:
            break;
    }
    return QStringLiteral("файл картинки повреждён");
}

Picture failed(PictureFailure failure, const QString& problem) {
    Picture picture;
    picture.failure = failure;
    picture.problem = problem;
    return picture;
}

}  // namespace

Picture loadPicture(const QString& path) {
    const std::string file = shell::fromQ(path);
    const file_replace::FileBytes read = file_replace::ReadRegularFile(file, kMaxFileBytes);
    if (read.problem != file_replace::FileProblem::None) {
        return failed(PictureFailure::Unreadable,
                      shell::toQ(file_replace::ReadRefusal(file, read, kMaxFileBytes, "картинки")));
    }
    QByteArray bytes = QByteArray::fromStdString(read.bytes);
    Picture picture;
    if (isMetafile(bytes)) {
        QString why;
        bool tooComplex = false;
        picture.image = renderMetafile(bytes, &why, &tooComplex);
        if (picture.image.isNull())
            return failed(tooComplex ? PictureFailure::TooComplex : PictureFailure::Undecodable,
                          why);
        return picture;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kMaxDecodedMegabytes);
    const QSize size = reader.size();
    if (size.isValid() &&
        qint64(size.width()) * size.height() * 4 > qint64(kMaxDecodedMegabytes) * 1024 * 1024)
        return failed(PictureFailure::TooLarge,
                      QStringLiteral("картинка слишком велика: %1 × %2 точек")
                          .arg(size.width())
                          .arg(size.height()));
    picture.image = reader.read();
    if (picture.image.isNull()) return failed(PictureFailure::Undecodable, readerProblem(reader));
    return picture;
}

}  // namespace picture
