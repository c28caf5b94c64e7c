// The designer's 表格属性 dialog (a plain form, loaded once and then shown and
// hidden): fills from the designer grid, 确定 applies (the window stays),
// 统一列宽 / 统一行高 set the uniform sizes, 取消 and the close box hide it.
// 表头行数 and 表头列数 show the designer's fixed rows and columns read-only:
// 确定 does not write them back.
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

class TablePropertiesWindow : public shell::WindowFrame {
 public:
  explicit TablePropertiesWindow(grid::GridModel& designer);
  ~TablePropertiesWindow();

  // FillTableProperties.
  void Fill();
  void SetValues(const TableProperties& p);
  TableProperties Values() const;
  void OkClicked();
  void UniformWidthClicked();
  void UniformHeightClicked();

 private:
  struct Controls;
  // The first data: the grid-line choices, the ticks and the zebra colours
  // a new table starts with.
  void ShowFirstValues();
  grid::GridModel& m_designer;
  std::unique_ptr<Controls> m_controls;
};

}  // namespace yj::reports
