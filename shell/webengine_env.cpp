#include "shell/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace shell {

void prepareWebEngineProcess() {
    static constexpr const char* kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(kFlags);
    const auto add = [&flags](const QByteArray& flag) {
        if (!flags.split(' ').contains(flag)) flags += flags.isEmpty() ? flag : ' ' + flag;
    };
    // On the command line: the engine's own switch, QTWEBENGINE_DISABLE_SANDBOX, makes it say so
    // on every start.
    if (::geteuid() == 0) add("--no-sandbox");
    // A peer connection's traffic passes no request interceptor: WebRTC keeps off UDP, the way
    // of STUN and of most TURN servers, also in a frame no script of a profile reaches.
    add("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    qputenv(kFlags, flags);
}

void preparePageAccessibility() {
    static constexpr const char* kSwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(kSwitch)) return;
    if (assistiveTechnologyActive()) qputenv(kSwitch, QByteArray("1"));
}

}  // namespace shell
