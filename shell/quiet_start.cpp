#include "shell/quiet_start.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <vector>

namespace shell {
namespace {

QtMessageHandler previousHandler = nullptr;

void dropRegistrationNoise(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtWarningMsg && IsWebEngineTypeRegistrationNoise(context.category, message)) return;
    previousHandler(type, context, message);
}

std::string userName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return found->pw_name;
}

}  // namespace

std::string PrepareRuntimeFolder(const std::string& tempDir, const std::string& userName) {
    if (userName.empty()) return {};
    const std::string folder = tempDir + "/runtime-" + userName;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 07777) != 0700)
        return {};
    return folder;
}

bool IsWebEngineTypeRegistrationNoise(const char* category, const QString& message) {
    static const QRegularExpression noise(QStringLiteral(
        "^QWebEngine\\w+ is neither a QObject, nor default- and copy-constructible\\. "
        "You should not use it as a QML type\\.$"));
    return category != nullptr && std::strcmp(category, "default") == 0 &&
           noise.match(message).hasMatch();
}

void prepareQuietStart() {
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const std::string folder =
            PrepareRuntimeFolder(QFile::encodeName(QDir::tempPath()).toStdString(), userName());
        if (!folder.empty()) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
    }
    previousHandler = qInstallMessageHandler(dropRegistrationNoise);
}

}  // namespace shell
