// The skin of the ledger windows. See window_skin.h.
#include "ledgers/window_skin.h"

#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "shell/skin_setting.h"
#include "uikit/colors.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::ledgers {

void ApplyLedgerSkin(uikit::SkinWindow& skin, forms::Form& form, bool sizable) {
  uikit::InitUiToolkit();
  uikit::SkinSettings settings;
  settings.picture = shell::ReadSkinPicture(shell::ReadSkinSetting(fs::InProgramFolder("skin\\bk\\3.jpg"), false));
  settings.themeColor = uikit::White;
  settings.captionFlags = uikit::CaptionIcon | uikit::CaptionTitle | uikit::CaptionClose |
                          (sizable ? uikit::CaptionMaximize | uikit::CaptionMinimize : 0);
  settings.fixedSize = !sizable;
  skin.ApplySkin(form.Handle(), settings);
}

}  // namespace yj::ledgers
