// The designer's 选择 window (modal, one use) and 单元格颜色 window (loaded
// once, hidden and shown): four boxes for a rectangle counted from 1 (1 is
// the title row and the number column); 选择 selects it in the design grid,
// 单元格颜色 colours its background and text. Numbers outside the grid are cut
// to it.
#pragma once

#include <memory>

#include "platform/grid/grid_types.h"
#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class ColourPicker;
}  // namespace yj::forms
namespace yj::grid {
class GridModel;
}

namespace yj::reports {

class RangeWindow : public shell::WindowFrame {
 public:
  // `colours`: the 单元格颜色 window, else 选择.
  RangeWindow(grid::GridModel& designer, bool colours);
  ~RangeWindow();

  // 单元格颜色: fill from the selection and its top-left cell, then show.
  void FillFromSelection();
  void OkClicked();

 private:
  void PlaceWindowControls();
  void WireEvents();

  grid::GridModel& m_designer;
  bool m_colours;
  forms::Edit* m_boxes[4] = {};
  forms::ColourPicker* m_text = nullptr;
  forms::ColourPicker* m_back = nullptr;
};

// 选择: modal, over `owner`.
void OpenRangeWindow(win::Hwnd owner, grid::GridModel& designer);

}  // namespace yj::reports
