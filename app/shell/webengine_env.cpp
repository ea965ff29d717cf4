/*
 * Checks the effective user id and passes the result on through an environment variable.
 */
#include "app/shell/webengine_env.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

namespace shell {

void prepareWebEngineProcess() {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
}

}  // namespace shell
