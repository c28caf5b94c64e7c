// The look of the skinned ledger windows. See ledger_look.h.
#include "ledgers/windows/ledger_look.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "shell/windows/control_table.h"
#include "uikit/colors.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_list_view.h"

namespace yj::ledgers {

// Only the corner radius differs from a default FrameLook; the ledger windows pass this look to
// ApplySkin.
shell::FrameLook LedgerLook() {
  shell::FrameLook look;  // 子窗, skin\bk\3.jpg, white, resizable, skin button
  look.cornerRadius = 5;
  return look;
}

forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top) {
  forms::Label* title = nullptr;
  // PlaceControls stores the created label's address in `title`; the 500 by 36 box sits 6 pixels
  // below `top`, so a top of 30 puts it at y 36.
  shell::PlaceControls(form, {{shell::EntryKind::Label, "标题", text, 16, top + 6, 500, 36, {}, &title,
                               shell::EntryFlag::Transparent}});
  title->SetForeColour(0xFFFFFF);
  forms::ControlFont titleFont;
  titleFont.name = "黑体";
  titleFont.sizePt = 18;
  title->SetFont(titleFont);
  return *title;
}

std::vector<std::unique_ptr<uikit::SkinImageButton>> CreateLedgerCommands(win::Hwnd window,
                                                                         const std::vector<std::string>& captions,
                                                                         int top) {
  std::vector<std::unique_ptr<uikit::SkinImageButton>> buttons;
  for (std::size_t i = 0; i < captions.size(); ++i) {
    uikit::ImageButtonOptions o;
    // Button i takes picture i + 1, so the first caption shows skin\rs\1.png; an unreadable
    // picture gives empty bytes instead of stopping the loop.
    o.imageBytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + std::to_string(i + 1) + ".png")).value_or("");
    o.imageAbove = true;
    o.textColor = uikit::ColorToArgb(uikit::White, 200);
    o.font.sizePx = 14;
    buttons.push_back(std::make_unique<uikit::SkinImageButton>());
    // Each button starts at x 0; the window's layout spreads them, so four buttons in a 1100-wide
    // window start at 1100 - 248 - 20 = 832.
    buttons.back()->Create(window, captions[i], 0, top, 62, 68, o);
    buttons.back()->AutoContrast(true);  // readable on light and dark pictures
  }
  return buttons;
}

void CreateLedgerList(win::Hwnd window, uikit::SkinListView& list, std::string_view name, std::string_view column,
                      int width, int narrower) {
  // The list is created with no height; the window's layout gives it its place and size.
  list.Create(window, 0, 0, width, 0);
  list.Name(name);
  // A list 150 wide that is 4 narrower gets a 146-pixel column.
  list.InsertColumn(std::nullopt, column, width - narrower);
  list.SetArrowKeysChoose(true);
}

}  // namespace yj::ledgers
