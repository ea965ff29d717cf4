#pragma once

namespace shell {

// Loads Qt's Russian translations of its own texts, so that the standard dialogs and buttons and
// the page viewer's context menu speak Russian. Needs the QCoreApplication; a missing translation
// is reported on the standard error and its texts stay in English. Returns whether all loaded.
bool installQtTranslation();

}  // namespace shell
