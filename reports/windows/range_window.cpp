// The 选择 and 单元格颜色 windows. See range_window.h.
#include "reports/windows/range_window.h"

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"
#include "reports/table_properties.h"
#include "shell/windows/control_table.h"

namespace yj::reports {

// The colours flag fixes the captions, the form height (200 against 140) and, through
// PlaceWindowControls and WireEvents, which controls exist and how the window ends.
RangeWindow::RangeWindow(grid::GridModel& designer, bool colours)
    : shell::WindowFrame(colours ? "单元格颜色窗" : "选择窗", colours ? "单元格颜色" : "选择", 300, colours ? 200 : 140,
                         forms::FormStyle{}),
      m_designer(designer),
      m_colours(colours) {
  PlaceWindowControls();
  WireEvents();
}

void RangeWindow::PlaceWindowControls() {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(f, {
      {Label, "标签1", "起始行：", 12, 15, 60, 22},
      {Edit, "起始行编辑框", "", 74, 12, 70, 24, FieldKind::WholeNumber("起始行：", 0, 99999), &m_boxes[0]},
      {Label, "标签2", "起始列：", 156, 15, 60, 22},
      {Edit, "起始列编辑框", "", 218, 12, 70, 24, FieldKind::WholeNumber("起始列：", 0, 99999), &m_boxes[1]},
      {Label, "标签3", "终止行：", 12, 47, 60, 22},
      {Edit, "终止行编辑框", "", 74, 44, 70, 24, FieldKind::WholeNumber("终止行：", 0, 99999), &m_boxes[2]},
      {Label, "标签4", "终止列：", 156, 47, 60, 22},
      {Edit, "终止列编辑框", "", 218, 44, 70, 24, FieldKind::WholeNumber("终止列：", 0, 99999), &m_boxes[3]},
  });
  // 单元格颜色 has its two colour wells between the boxes and the buttons.
  if (m_colours) {
    shell::PlaceControls(f, {
        {Label, "文字颜色标签", "文字颜色：", 12, 83, 80, 22},
        {ColourPicker, "单元格文字颜色选择器", "", 94, 80, 50, 24, {}, &m_text},
        {Label, "背景颜色标签", "背景颜色：", 156, 83, 80, 22},
        {ColourPicker, "单元格背景颜色选择器", "", 238, 80, 50, 24, {}, &m_back},
    });
  }
  // The buttons sit below the colour wells when those exist, and otherwise right under the boxes.
  const int buttonsTop = m_colours ? 148 : 88;
  shell::PlaceControls(f, {
      {Button, "确定按钮", "确定", 112, buttonsTop, 84, 30},
      {Button, "取消按钮", "取消", 204, buttonsTop, 84, 30},
  });
}

void RangeWindow::WireEvents() {
  forms::Form& f = Form();
  shell::OnButtonClick(f, "确定按钮", [this] { OkClicked(); });
  // 单元格颜色 is kept and only hidden; 选择 is closed, which ends its modal showing in OpenRangeWindow.
  shell::OnButtonClick(f, "取消按钮", [this] { m_colours ? Form().Hide() : Form().Close(); });
  f.Get<forms::Button>("取消按钮")->SetCancel(true);  // Esc is 取消
  if (m_colours) {
    // Only the colours window turns its close box into a hide, so FillFromSelection can show it
    // again.
    f.OnMayClose = [this] {
      Form().Hide();
      return false;
    };
  }
}

RangeWindow::~RangeWindow() { Form().OnMayClose = nullptr; }

void RangeWindow::FillFromSelection() {
  grid::CellRange s = m_designer.Selection();
  // With no selection the cursor cell stands in; if that is empty too, the rectangle becomes the
  // first cell.
  if (s.IsEmpty()) s = {m_designer.CursorRow(), m_designer.CursorColumn(), m_designer.CursorRow(), m_designer.CursorColumn()};
  if (s.IsEmpty()) s = {0, 0, 0, 0};
  // Grid indexes count from 0 and the boxes count from 1: a selection from row 2, column 0 to row
  // 4, column 3 shows 3, 1, 5, 4.
  const int values[] = {s.top + 1, s.left + 1, s.bottom + 1, s.right + 1};
  for (int i = 0; i < 4; ++i) m_boxes[i]->SetText(text::IntToText(values[i]));
  // The wells take the top-left cell's colours only when that is a cell of the grid; otherwise
  // they keep what they last showed.
  if (m_colours && m_designer.IsCell(s.top, s.left)) {
    m_text->SetValue(m_designer.TextColour(s.top, s.left));
    m_back->SetValue(m_designer.BackColour(s.top, s.left));
  }
  Form().Show();
}

void RangeWindow::OkClicked() {
  // The four box numbers, still counted from 1, go to RangeFromWindow in top, left, bottom, right
  // order.
  const grid::CellRange range =
      RangeFromWindow(m_designer, text::TextToNumber(m_boxes[0]->Text()), text::TextToNumber(m_boxes[1]->Text()),
                      text::TextToNumber(m_boxes[2]->Text()), text::TextToNumber(m_boxes[3]->Text()));
  if (m_colours) {
    ApplyCellColours(m_designer, range, m_back->Value(), m_text->Value());
    Form().Hide();
  } else {
    // An empty rectangle leaves the selection as it was.
    if (!range.IsEmpty()) m_designer.Select(range);
    Form().Close();
  }
}

void OpenRangeWindow(win::Hwnd owner, grid::GridModel& designer) {
  RangeWindow window(designer, false);
  window.Form().ShowModal(owner);
}

}  // namespace yj::reports
