// The skin of the report windows. See report_skin.h.
#include "reports/report_skin.h"

#include <random>
#include <string>
#include <utility>

#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "shell/skin_setting.h"
#include "uikit/colors.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::reports {

namespace {

constexpr int SkinButton = 64;

}  // namespace

std::string ReportSkinPicture(const std::string& caption) {
  return shell::ReadSkinPicture(
      ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", caption, fs::InProgramFolder("skin\\bk\\3.jpg")));
}

void ApplyReportSkin(uikit::SkinWindow& skin, forms::Form& form, const std::string& caption,
                     std::function<void(const std::string&)> pictureChanged) {
  uikit::InitUiToolkit();
  skin.SetClickHandler([&skin, caption, changed = std::move(pictureChanged)](win::Hwnd, int id, uikit::SkinControl*,
                                                                             uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::CaptionButton || skin.CaptionButtonType(id) != SkinButton) return;
    static std::minstd_rand random(std::random_device{}());
    const std::string path =
        fs::InProgramFolder("skin\\bk\\" + std::to_string(std::uniform_int_distribution<int>(1, 6)(random)) + ".jpg");
    const std::string bytes = fs::ReadFile(path).value_or("");
    skin.RefreshSkin(bytes);
    ini::WriteIniString(fs::InProgramFolder("vedi.ini"), "皮肤", caption, path);
    if (changed) changed(bytes);
  });
  uikit::SkinSettings settings;
  settings.picture = ReportSkinPicture(caption);
  settings.themeColor = uikit::White;
  settings.cornerRadius = 5;
  settings.captionFlags = uikit::CaptionIcon | uikit::CaptionTitle | uikit::CaptionClose | uikit::CaptionMaximize |
                          uikit::CaptionMinimize | SkinButton;
  skin.ApplySkin(form.Handle(), settings);
  skin.SetCaptionButtonProperty(SkinButton, uikit::CaptionButtonProperty::Tooltip, std::string("点我可以换肤哟"));
}

}  // namespace yj::reports
