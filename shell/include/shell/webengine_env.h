#pragma once

namespace shell {

// Must run before the QApplication exists. The engine's sandbox cannot start for root, so it is
// switched off for root only; every other user keeps it. The engine's WebRTC sends no UDP.
void prepareWebEngineProcess();

// Must run once the QApplication exists and before the first page is made. On Linux the engine
// builds no accessible tree of its pages unless told so at its start, and that tree costs time
// at every change of a page: it is asked for only when an assistive technology is active. A
// choice the user made in the environment stays.
void preparePageAccessibility();

// Whether the session has an assistive technology listening, by the same signs that switch on
// Qt's own bridge: the AT-SPI bus address or Qt's always-on switch in the environment, or the
// org.a11y.Status of the session bus saying so.
bool assistiveTechnologyActive();

}  // namespace shell
