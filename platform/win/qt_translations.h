// Qt's own Chinese texts for the dialogs Qt builds (file, print, page set-up,
// font, colour, the print preview's): the translation catalogue of Qt's base
// libraries, installed into the running application.
#pragma once

namespace yj::win {

// Installs Qt's simplified-Chinese catalogue (qtbase_zh_CN) from Qt's
// translations folder into the running application, once; later calls do
// nothing. False when the catalogue is not there (the dialogs then speak
// Qt's English) or no application runs.
bool InstallQtChineseTranslations();

}  // namespace yj::win
