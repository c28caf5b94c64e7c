// The look of the report windows. See report_skin.h.
#include "reports/report_skin.h"

#include <string>

namespace yj::reports {

shell::FrameLook ReportLook(std::string_view caption) {
  shell::FrameLook look;
  look.pictureKey = std::string(caption);
  look.skinButtonTooltip = true;
  look.cornerRadius = 5;
  return look;
}

}  // namespace yj::reports
