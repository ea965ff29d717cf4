#include "app/shell/webengine_env.h"

#include <unistd.h>

#include <QtGlobal>

namespace shell {

void prepareWebEngineProcess() {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace shell
