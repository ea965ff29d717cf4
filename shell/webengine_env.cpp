/*
 * Sets environment variables that Qt WebEngine reads when it starts, so both functions have to run
 * before the engine does.
 */
#include "shell/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

namespace shell {

void prepareWebEngineProcess() {
    // Chromium refuses to run as root while its sandbox is on.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
}

void preparePageAccessibility() {
    static constexpr const char* kSwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(kSwitch)) return;
    if (assistiveTechnologyActive()) qputenv(kSwitch, QByteArray("1"));
}

}  // namespace shell
