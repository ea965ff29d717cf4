#pragma once

namespace shell {

// Loads Qt's Russian translation of its own texts, so that the standard dialogs and buttons
// speak Russian. Needs the QCoreApplication; a missing translation is reported on the standard
// error and the dialogs stay in English. Returns whether it was loaded.
bool installQtTranslation();

}  // namespace shell
