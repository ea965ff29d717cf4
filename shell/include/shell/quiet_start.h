#pragma once

#include <QString>
#include <string>

namespace shell {

// Must run before the Q*Application exists. A start where all is well prints nothing:
//  - Qt falls back to <temp>/runtime-<user> when XDG_RUNTIME_DIR is unset and says so at every
//    start; that folder is made and checked here as Qt would and handed to Qt, so it need not
//    say it. A folder that fails the check is left to Qt, which still reports it.
//  - Qt 6.4's own web engine module registers three of its value types in a form that its QML
//    engine warns of whenever the module is imported ("QWebEngineCertificateError is neither a
//    QObject, nor default- and copy-constructible. You should not use it as a QML type.", in the
//    category "default"). Only those lines are dropped; every other message goes on as before.
void prepareQuietStart();

// The folder prepareQuietStart gives Qt, or an empty string where it leaves the variable unset:
// TEMP_DIR/runtime-USER_NAME, made with mode 0700, a folder of this user's with that mode only.
std::string PrepareRuntimeFolder(const std::string& tempDir, const std::string& userName);

// Whether a message is one of the module's registration warnings described above.
bool IsWebEngineTypeRegistrationNoise(const char* category, const QString& message);

}  // namespace shell
