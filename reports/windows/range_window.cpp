// The 选择 and 单元格颜色 windows. See range_window.h.
#include "reports/windows/range_window.h"

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"
#include "reports/table_properties.h"

namespace yj::reports {

namespace {
constexpr const char* Labels[] = {"起始行：", "起始列：", "终止行：", "终止列："};
constexpr const char* Names[] = {"起始行编辑框", "起始列编辑框", "终止行编辑框", "终止列编辑框"};
}  // namespace

RangeWindow::RangeWindow(grid::GridModel& designer, bool colours)
    : shell::WindowFrame(colours ? "单元格颜色窗" : "选择窗", colours ? "单元格颜色" : "选择", 300, colours ? 200 : 140,
                         forms::FormStyle{}),
      m_designer(designer),
      m_colours(colours) {
  forms::Form& f = Form();
  for (int i = 0; i < 4; ++i) {
    const int x = 12 + (i % 2) * 144, y = 12 + (i / 2) * 32;
    f.AddLabel(std::string("标签") + std::to_string(i + 1), Labels[i], x, y + 3, 60, 22);
    m_boxes[i] = &f.AddEdit(Names[i], "", x + 62, y, 70, 24);
    forms::SetField(*m_boxes[i], text::FieldKind::WholeNumber(Labels[i], 0, 99999));
  }
  int y = 80;
  if (colours) {
    f.AddLabel("文字颜色标签", "文字颜色：", 12, y + 3, 80, 22);
    m_text = &f.AddColourPicker("单元格文字颜色选择器", 94, y, 50, 24);
    f.AddLabel("背景颜色标签", "背景颜色：", 156, y + 3, 80, 22);
    m_back = &f.AddColourPicker("单元格背景颜色选择器", 238, y, 50, 24);
    y += 60;
  }
  forms::Button& ok = f.AddButton("确定按钮", "确定", 112, y + 8, 84, 30);
  ok.OnClick = [this] { OkClicked(); };
  forms::Button& cancel = f.AddButton("取消按钮", "取消", 204, y + 8, 84, 30);
  cancel.OnClick = [this] { m_colours ? Form().Hide() : Form().Close(); };
  cancel.SetCancel(true);  // Esc is 取消
  if (colours) {
    f.OnMayClose = [this] {
      Form().Hide();
      return false;
    };
  }
}

RangeWindow::~RangeWindow() { Form().OnMayClose = nullptr; }

void RangeWindow::FillFromSelection() {
  grid::CellRange s = m_designer.Selection();
  if (s.IsEmpty()) s = {m_designer.CursorRow(), m_designer.CursorColumn(), m_designer.CursorRow(), m_designer.CursorColumn()};
  if (s.IsEmpty()) s = {0, 0, 0, 0};
  const int values[] = {s.top + 1, s.left + 1, s.bottom + 1, s.right + 1};
  for (int i = 0; i < 4; ++i) m_boxes[i]->SetText(text::IntToText(values[i]));
  if (m_colours && m_designer.IsCell(s.top, s.left)) {
    m_text->SetValue(m_designer.TextColour(s.top, s.left));
    m_back->SetValue(m_designer.BackColour(s.top, s.left));
  }
  Form().Show();
}

void RangeWindow::OkClicked() {
  const grid::CellRange range =
      RangeFromWindow(m_designer, text::TextToNumber(m_boxes[0]->Text()), text::TextToNumber(m_boxes[1]->Text()),
                      text::TextToNumber(m_boxes[2]->Text()), text::TextToNumber(m_boxes[3]->Text()));
  if (m_colours) {
    ApplyCellColours(m_designer, range, m_back->Value(), m_text->Value());
    Form().Hide();
  } else {
    if (!range.IsEmpty()) m_designer.Select(range);
    Form().Close();
  }
}

void OpenRangeWindow(win::Hwnd owner, grid::GridModel& designer) {
  RangeWindow window(designer, false);
  window.Form().ShowModal(owner);
}

}  // namespace yj::reports
