#pragma once

namespace shell {

// Must run before the QApplication exists. The engine's sandbox cannot start for root, so it is
// switched off for root only; every other user keeps it.
void prepareWebEngineProcess();

}  // namespace shell
