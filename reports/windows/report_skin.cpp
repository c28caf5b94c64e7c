// The look of the report windows. See report_skin.h.
#include "reports/windows/report_skin.h"

#include <string>

namespace yj::reports {

shell::FrameLook ReportLook(std::string_view caption) {
  shell::FrameLook look;
  look.pictureKey = std::string(caption);
  look.skinButtonTooltip = true;
  look.cornerRadius = 5;
  return look;
}

forms::FormStyle ReportFormStyle() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::Sizable;
  style.maximizeBox = true;
  style.minimizeBox = true;
  return style;
}

}  // namespace yj::reports
