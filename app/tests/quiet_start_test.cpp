#include "shell/quiet_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace {

struct RuntimeCase {
    const char* name;
    void (*makeBefore)(const std::string& folder);
    bool handedToQt;
};

void nothing(const std::string&) {}
void ownFolder(const std::string& folder) { ::mkdir(folder.c_str(), 0700); }
void openFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), 0755);
}
void plainFile(const std::string& folder) { std::ofstream(folder) << "x"; }
void linkToFolder(const std::string& folder) {
    std::filesystem::create_directory(folder + ".real");
    ::chmod((folder + ".real").c_str(), 0700);
    std::filesystem::create_directory_symlink(folder + ".real", folder);
}

class RuntimeFolder : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeFolder, IsHandedToQtOnlyWhenQtWouldAcceptIt) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string folder = temp.path().toStdString() + "/runtime-pupil";
    GetParam().makeBefore(folder);
    const std::string given = shell::PrepareRuntimeFolder(temp.path().toStdString(), "pupil");
    if (!GetParam().handedToQt) {
        EXPECT_EQ(given, "");
        return;
    }
    EXPECT_EQ(given, folder);
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolder,
    ::testing::Values(RuntimeCase{"Made", nothing, true}, RuntimeCase{"OwnFolder", ownFolder, true},
                      RuntimeCase{"OpenToOthers", openFolder, false},
                      RuntimeCase{"AFile", plainFile, false},
                      RuntimeCase{"ALinkToAFolder", linkToFolder, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RuntimeFolderOfNoOne, IsNotMade) {
    QTemporaryDir temp;
    EXPECT_EQ(shell::PrepareRuntimeFolder(temp.path().toStdString(), ""), "");
}

TEST(RegistrationNoise, OnlyTheModulesOwnWarningsAreDropped) {
    const QString certificate = QStringLiteral(
        "QWebEngineCertificateError is neither a QObject, nor default- and copy-constructible. "
        "You should not use it as a QML type.");
    EXPECT_TRUE(shell::IsWebEngineTypeRegistrationNoise("default", certificate));
    EXPECT_TRUE(shell::IsWebEngineTypeRegistrationNoise(
        "default", QStringLiteral("QWebEngineLoadingInfo is neither a QObject, nor default- and "
                                  "copy-constructible. You should not use it as a QML type.")));
    EXPECT_FALSE(shell::IsWebEngineTypeRegistrationNoise("qt.qml", certificate));
    EXPECT_FALSE(shell::IsWebEngineTypeRegistrationNoise(nullptr, certificate));
    EXPECT_FALSE(shell::IsWebEngineTypeRegistrationNoise(
        "default", QStringLiteral("Question is neither a QObject, nor default- and "
                                  "copy-constructible. You should not use it as a QML type.")));
    EXPECT_FALSE(shell::IsWebEngineTypeRegistrationNoise("default", certificate + QStringLiteral(" Extra")));
}

}  // namespace
