// The designer's 打印设置 dialog (a plain form, loaded once, shown as it was
// left): the printed title with its font, size, bold and alignment, the two
// print switches and the page margins; 确定 applies them to the design grid
// (numbers kept within what the file accepts) and hides the window.
#pragma once

#include <memory>

#include "reports/table_properties.h"

namespace yj::forms {
class Form;
}
namespace yj::grid {
class GridModel;
}

namespace yj::reports {

class PrintSetupWindow {
 public:
  explicit PrintSetupWindow(grid::GridModel& designer);
  ~PrintSetupWindow();
  PrintSetupWindow(const PrintSetupWindow&) = delete;
  PrintSetupWindow& operator=(const PrintSetupWindow&) = delete;

  forms::Form& Form() { return *m_form; }
  void SetValues(const PrintSetup& s);
  PrintSetup Values() const;
  void OkClicked();

 private:
  struct Controls;
  grid::GridModel& m_designer;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
};

}  // namespace yj::reports
