// The skin of the ledger windows. See window_skin.h.
#include "ledgers/window_skin.h"

#include <random>
#include <string>

#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "shell/skin_setting.h"
#include "uikit/colors.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::ledgers {

namespace {

// ORed into captionFlags to show the skin button, and compared with CaptionButtonType to recognise
// its click.
constexpr int SkinButton = 64;

}  // namespace

void ApplyLedgerSkin(uikit::SkinWindow& skin, forms::Form& form, bool sizable) {
  uikit::InitUiToolkit();
  // The skin button picks one of the six pictures and keeps it for the child
  // windows opened later.
  skin.SetClickHandler([&skin](win::Hwnd, int id, uikit::SkinControl*, uikit::ControlKind kind) {
    // The handler captures skin by reference, so the SkinWindow must outlive its handler. Clicks
    // on other controls or other caption buttons are ignored.
    if (kind != uikit::ControlKind::CaptionButton || skin.CaptionButtonType(id) != SkinButton) return;
    // The engine is seeded once on the first click and then shared by every window using this
    // handler. The distribution covers 1 to 6 inclusive.
    static std::minstd_rand random(std::random_device{}());
    const std::string path =
        fs::InProgramFolder("skin\\bk\\" + std::to_string(std::uniform_int_distribution<int>(1, 6)(random)) + ".jpg");
    // A picture that cannot be read gives RefreshSkin empty bytes.
    skin.RefreshSkin(fs::ReadFile(path).value_or(""));
    // Saving the path under 皮肤/子窗 is what lets child windows opened later read it through
    // ReadSkinSetting.
    ini::WriteIniString(fs::InProgramFolder("vedi.ini"), "皮肤", "子窗", path);
  });
  uikit::SkinSettings settings;
  settings.picture = shell::ReadSkinPicture(shell::ReadSkinSetting(fs::InProgramFolder("skin\\bk\\3.jpg"), false));
  settings.themeColor = uikit::White;
  settings.captionFlags = uikit::CaptionIcon | uikit::CaptionTitle | uikit::CaptionClose |
                          (sizable ? uikit::CaptionMaximize | uikit::CaptionMinimize : 0) | SkinButton;
  settings.fixedSize = !sizable;
  skin.ApplySkin(form.Handle(), settings);
}

forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top) {
  // The label is named 标题, starts 6 px below top, and is 500 × 36.
  forms::Label& title = form.AddLabel("标题", text, 16, top + 6, 500, 36);
  title.SetTransparent(true);
  title.SetForeColour(0xFFFFFF);
  forms::ControlFont titleFont;
  titleFont.name = "黑体";
  titleFont.sizePt = 18;
  title.SetFont(titleFont);
  return title;
}

}  // namespace yj::ledgers
