/*
 * Decides whether an assistive technology is in use, first from the environment and then by asking
 * the accessibility service on the session bus. The cheap checks come first, so the blocking calls
 * are made only when the service is registered.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QtGlobal>

#include "shell/webengine_env.h"

namespace shell {
namespace {

// Applies to each property query, so two unanswered ones can hold the caller for about a second.
constexpr int kAnswerTimeoutMs = 500;

bool statusSays(const QDBusConnection& bus, const QString& property) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << property;
    const QDBusMessage reply = bus.call(get, QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // Properties.Get wraps its value in a D-Bus variant, which must be unwrapped before the
    // boolean can be read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

}  // namespace

bool assistiveTechnologyActive() {
    // Only the presence of a variable counts, so even one set to 0 switches this on.
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS") ||
        qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        return true;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Without the bus service no assistive technology runs: the first one starts it.
    if (!bus.isConnected() ||
        !bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"))) {
        return false;
    }
    return statusSays(bus, QStringLiteral("ScreenReaderEnabled")) ||
           statusSays(bus, QStringLiteral("IsEnabled"));
}

}  // namespace shell
