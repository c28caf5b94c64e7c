// The look of the skinned ledger windows. See ledger_look.h.
#include "ledgers/windows/ledger_look.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace yj::ledgers {

shell::FrameLook LedgerLook() {
  shell::FrameLook look;  // 子窗, skin\bk\3.jpg, white, resizable, skin button
  look.cornerRadius = 5;
  return look;
}

forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top) {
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
