// The designer's 打印设置 dialog (a plain form, loaded once, shown as it was
// left): the printed title with its font, size, bold and alignment, the two
// print switches and the page margins; 确定 applies them to the design grid
// (numbers kept within what the file accepts) and hides the window.
#pragma once

#include <memory>

#include "reports/table_properties.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
}
namespace yj::grid {
class GridModel;
}

namespace yj::reports {

class PrintSetupWindow : public shell::WindowFrame {
 public:
  explicit PrintSetupWindow(grid::GridModel& designer);
  ~PrintSetupWindow();

  void SetValues(const PrintSetup& s);
  PrintSetup Values() const;
  void OkClicked();

 private:
  struct Controls;
  grid::GridModel& m_designer;
  std::unique_ptr<Controls> m_controls;
};

}  // namespace yj::reports
