#include "picture/picture_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "quiz/test_support/feeding_fifo.h"
#include "shell/qstr.h"
#include "shell/test_support/picture_files.h"

namespace {

using picture::PictureFailure;
using shell::test_support::pngOf;
using shell::test_support::pngWithHugeHeader;

class PictureLoaderTest : public ::testing::Test {
protected:
    // The file is closed when `file` goes out of scope, so the bytes are flushed before the caller
    // opens the returned path. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(PictureLoaderTest, ReadsABitmapAtItsOwnSize) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const picture::Picture picture =
        picture::loadPicture(write(QStringLiteral("зелёный.png"), pngOf(image)));
    ASSERT_EQ(picture.failure, PictureFailure::None) << picture.problem.toStdString();
    EXPECT_EQ(picture.image.size(), QSize(30, 20));
    // PNG is lossless, so the colour can be compared exactly; the JPEG test below compares only
    // the size.
    EXPECT_EQ(picture.image.pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(PictureLoaderTest, TurnsAPhotographAsItsOrientationSays) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir_.filePath(QStringLiteral("снимок.jpg"));
    QImageWriter writer(path);
    // The pixels are written 40 × 20 along with a quarter turn, so a loader that ignores the
    // orientation would report 40 × 20 instead of 20 × 40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    EXPECT_EQ(picture::loadPicture(path).image.size(), QSize(20, 40));
}

TEST_F(PictureLoaderTest, RefusesWhatIsNoRegularFileBeforeReadingIt) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const quiz::test_support::FeedingFifo fifo(
        shell::fromQ(dir_.filePath(QStringLiteral("канал.png"))), pngOf(image).toStdString());
    for (const QString& path : {shell::toQ(fifo.Path()), QStringLiteral("/dev/zero")}) {
        const picture::Picture picture = picture::loadPicture(path);
        EXPECT_EQ(picture.failure, PictureFailure::Unreadable) << path.toStdString();
        EXPECT_EQ(picture.problem,
                  QStringLiteral("Файл «%1» не является обычным файлом").arg(path));
        EXPECT_TRUE(picture.image.isNull());
    }
}

TEST_F(PictureLoaderTest, RefusesAFileThatIsNotThere) {
    const QString path = dir_.filePath(QStringLiteral("нет.png"));
    const picture::Picture picture = picture::loadPicture(path);
    EXPECT_EQ(picture.failure, PictureFailure::Unreadable);
    EXPECT_EQ(picture.problem,
              QStringLiteral("Cannot open file \"%1\". Нет такого файла или папки").arg(path));
}

TEST_F(PictureLoaderTest, RefusesAPictureTooLargeToDecodeByItsHeader) {
    const picture::Picture picture =
        picture::loadPicture(write(QStringLiteral("огромная.png"), pngWithHugeHeader(5000, 4000)));
    EXPECT_EQ(picture.failure, PictureFailure::TooLarge);
    EXPECT_EQ(picture.problem, QStringLiteral("картинка слишком велика: 5000 × 4000 точек"));
}

TEST_F(PictureLoaderTest, SaysWhyBytesAreNoPicture) {
    // Sixty bytes keep the PNG signature (8) and header chunk (25) but cut what follows. The
    // metafile has a full 88-byte header (0x58) with its signature at 40, then a record claiming
    // 0x00FFFFFF bytes in a 96-byte file.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"text.png", "не картинка", "это не картинка известного формата"},
        {"cut.png", pngOf(QImage(64, 64, QImage::Format_RGB32)).left(60),
         "файл картинки повреждён"},
        {"cut.emf",
         QByteArray::fromHex("01000000580000") + QByteArray(33, '\0') +
             QByteArray::fromHex("20454D46") + QByteArray(44, '\0') +
             QByteArray::fromHex("2B000000FFFFFF00"),
         "метафайл повреждён"},
    };
    for (const auto& c : cases) {
        const picture::Picture picture =
            picture::loadPicture(write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(picture.failure, PictureFailure::Undecodable) << c.name;
        EXPECT_EQ(picture.problem, QString::fromUtf8(c.problem)) << c.name;
    }
}

}  // namespace
