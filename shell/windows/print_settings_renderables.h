// The print-settings dialogs in the catalogue of windows that
// `yanji --render` draws.
#pragma once

namespace yj::shell {

// Adds "print-setup" (the table print-settings dialog) and "margin-setup"
// (the margin dialog of the multi-column ledger), as they open on the
// program folder's vedi.ini.
void RegisterPrintSettingsRenderables();

}  // namespace yj::shell
