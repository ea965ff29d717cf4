#include "shell/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace shell {

// The engine's own switch for this, QTWEBENGINE_DISABLE_SANDBOX, makes it say so on every start;
// the engine's command line takes the same choice without a word.
void prepareWebEngineProcess() {
    if (::geteuid() != 0) return;
    static constexpr const char* kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(kFlags);
    if (!flags.split(' ').contains("--no-sandbox"))
        qputenv(kFlags, flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox");
}

void preparePageAccessibility() {
    static constexpr const char* kSwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(kSwitch)) return;
    if (assistiveTechnologyActive()) qputenv(kSwitch, QByteArray("1"));
}

}  // namespace shell
