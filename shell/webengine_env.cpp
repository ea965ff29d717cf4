#include "shell/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

namespace shell {

void prepareWebEngineProcess() {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
    // A peer connection's traffic passes no request interceptor: WebRTC keeps off UDP, the way
    // of STUN and of most TURN servers, also in a frame no script of a profile reaches.
    static constexpr const char* kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
    static constexpr const char* kNoUdp =
        "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
    QByteArray flags = qgetenv(kFlags);
    if (!flags.contains(kNoUdp)) qputenv(kFlags, (flags.isEmpty() ? flags : flags + ' ') + kNoUdp);
}

void preparePageAccessibility() {
    static constexpr const char* kSwitch = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(kSwitch)) return;
    if (assistiveTechnologyActive()) qputenv(kSwitch, QByteArray("1"));
}

}  // namespace shell
