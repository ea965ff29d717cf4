#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

namespace {

// Downloads, caches and settings of the window tests stay out of the user's real home.
TEST(WindowTestHome, UserFoldersLieInATemporaryHome) {
    const QString temporary = QDir::tempPath() + QStringLiteral("/velorna-test-home-");
    for (const auto location : {QStandardPaths::DownloadLocation, QStandardPaths::CacheLocation,
                                QStandardPaths::AppDataLocation, QStandardPaths::ConfigLocation})
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(temporary))
            << QStandardPaths::writableLocation(location).toStdString();
}

}  // namespace
