#include "admin/ui/picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "picture/test_support/metafile_bytes.h"

namespace {

TEST(Metafile, PictureLoaderShowsMetafilesLikeOtherPictures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("схема.wmf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture::test_support::blueEllipseWmf());
    file.close();
    QString problem;
    const QPixmap picture = admin::ui::loadPicture(path, QSize(225, 137), &problem);
    ASSERT_FALSE(picture.isNull()) << problem.toStdString();
    EXPECT_EQ(picture.size(), QSize(96, 48));
}

}  // namespace
