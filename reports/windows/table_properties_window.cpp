// The 表格属性 dialog. See table_properties_window.h.
#include "reports/windows/table_properties_window.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::reports {

namespace {

// The captions are in the same order as Controls::numbers and as the eight sizes that SetValues
// and Values pass through, so index i means the same size everywhere; Size(i) also gives the
// caption to box i's field kind.
constexpr const char* NumberLabels[] = {"表格行数：", "表格列数：", "表头行数：", "表头列数：",
                                        "当前行的高：", "当前列的宽：", "所有列的宽：", "所有行的高："};

// A size box: a whole or two-place number up to 99999.
text::FieldKind Size(int i) { return text::FieldKind::Decimal(NumberLabels[i], 2, 0, 99999); }

}  // namespace

// Each pointer stays null until the constructor's PlaceControls calls fill it through the entry's
// last member, so nothing may use these before then. The colours run highlight, back, text, lines,
// header back, odd zebra, even zebra.
struct TablePropertiesWindow::Controls {
  forms::Edit* numbers[8] = {};
  forms::ColourPicker* colours[7] = {};
  forms::CheckBox* allowColumns = nullptr;
  forms::CheckBox* allowRows = nullptr;
  forms::CheckBox* allowEdit = nullptr;
  // Only zebraRows is read back (as zebraByRows); zebraColumns being checked just means zebraRows
  // is not.
  forms::RadioButton* zebraRows = nullptr;
  forms::RadioButton* zebraColumns = nullptr;
  forms::ComboBox* lines = nullptr;
};

// The designer grid is held by reference, so it must outlive this window.
TablePropertiesWindow::TablePropertiesWindow(grid::GridModel& designer)
    : shell::WindowFrame("表格属性窗", "表格属性", 560, 330, forms::FormStyle{}),
      m_designer(designer),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  // The eight sizes in two columns, each after its caption.
  shell::PlaceControls(f, {
      {Label, "数字标签1", NumberLabels[0], 12, 15, 90, 22},
      {Edit, "表格行数编辑框", "", 104, 12, 70, 24, Size(0), &c.numbers[0]},
      {Label, "数字标签2", NumberLabels[1], 192, 15, 90, 22},
      {Edit, "表格列数编辑框", "", 284, 12, 70, 24, Size(1), &c.numbers[1]},
      {Label, "数字标签3", NumberLabels[2], 12, 47, 90, 22},
      {Edit, "表头行数编辑框", "", 104, 44, 70, 24, Size(2), &c.numbers[2]},
      {Label, "数字标签4", NumberLabels[3], 192, 47, 90, 22},
      {Edit, "表头列数编辑框", "", 284, 44, 70, 24, Size(3), &c.numbers[3]},
      {Label, "数字标签5", NumberLabels[4], 12, 79, 90, 22},
      {Edit, "当前行的高编辑框", "", 104, 76, 70, 24, Size(4), &c.numbers[4]},
      {Label, "数字标签6", NumberLabels[5], 192, 79, 90, 22},
      {Edit, "当前列的宽编辑框", "", 284, 76, 70, 24, Size(5), &c.numbers[5]},
      {Label, "数字标签7", NumberLabels[6], 12, 111, 90, 22},
      {Edit, "所有列的宽编辑框", "", 104, 108, 70, 24, Size(6), &c.numbers[6]},
      {Label, "数字标签8", NumberLabels[7], 192, 111, 90, 22},
      {Edit, "所有行的高编辑框", "", 284, 108, 70, 24, Size(7), &c.numbers[7]},
  });
  // The grid-line list starts empty here; ShowFirstValues adds its four items.
  shell::PlaceControls(f, {
      {Label, "表格线标签", "表格线：", 12, 147, 90, 22},
      {DropDownList, "表格线组合框", "", 104, 144, 110, 24, {}, &c.lines},
      {CheckBox, "允许调整列宽", "允许调整列宽", 12, 180, 110, 22, {}, &c.allowColumns},
      {CheckBox, "允许调整行高", "允许调整行高", 130, 180, 110, 22, {}, &c.allowRows},
      {CheckBox, "允许编辑", "允许编辑", 248, 180, 90, 22, {}, &c.allowEdit},
      {RadioButton, "行斑马线单选框", "行斑马线", 12, 210, 90, 22, {}, &c.zebraRows},
      {RadioButton, "列斑马线单选框", "列斑马线", 110, 210, 90, 22, {}, &c.zebraColumns},
      // The seven colours in one column, each after its caption.
      {Label, "颜色标签1", "点燃颜色：", 372, 15, 110, 22},
      {ColourPicker, "点燃颜色选择器", "", 484, 12, 60, 24, {}, &c.colours[0]},
      {Label, "颜色标签2", "表格背景颜色：", 372, 45, 110, 22},
      {ColourPicker, "表格背景颜色选择器", "", 484, 42, 60, 24, {}, &c.colours[1]},
      {Label, "颜色标签3", "文字颜色：", 372, 75, 110, 22},
      {ColourPicker, "文字颜色选择器", "", 484, 72, 60, 24, {}, &c.colours[2]},
      {Label, "颜色标签4", "表格线颜色：", 372, 105, 110, 22},
      {ColourPicker, "表格线颜色选择器", "", 484, 102, 60, 24, {}, &c.colours[3]},
      {Label, "颜色标签5", "表头背景颜色：", 372, 135, 110, 22},
      {ColourPicker, "表头背景颜色选择器", "", 484, 132, 60, 24, {}, &c.colours[4]},
      {Label, "颜色标签6", "奇数斑马线颜色：", 372, 165, 110, 22},
      {ColourPicker, "奇数斑马线颜色选择器", "", 484, 162, 60, 24, {}, &c.colours[5]},
      {Label, "颜色标签7", "偶数斑马线颜色：", 372, 195, 110, 22},
      {ColourPicker, "偶数斑马线颜色选择器", "", 484, 192, 60, 24, {}, &c.colours[6]},
      {Button, "按钮1", "确定", 12, 286, 84, 30},
      {Button, "按钮2", "统一列宽", 102, 286, 84, 30},
      {Button, "按钮3", "统一行高", 192, 286, 84, 30},
      {Button, "按钮4", "取消", 282, 286, 84, 30},
  });
  // The header rows and columns are shown, never written back by 确定: the
  // boxes take no input that would be ignored.
  for (forms::Edit* shown : {c.numbers[2], c.numbers[3]}) shown->SetReadOnly(true);
  f.Get<forms::Button>("按钮4")->SetCancel(true);  // Esc is 取消
  shell::OnButtonClick(f, "按钮1", [this] { OkClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { UniformWidthClicked(); });
  shell::OnButtonClick(f, "按钮3", [this] { UniformHeightClicked(); });
  // 取消 only hides, so the boxes keep what was typed until the next Fill overwrites the values it
  // sets.
  shell::OnButtonClick(f, "按钮4", [this] { Form().Hide(); });
  // This must come after both PlaceControls calls, because it dereferences the control pointers
  // they filled.
  ShowFirstValues();
  // Returning false refuses the close and hides the form instead, so the form and Controls stay
  // alive for the next Fill.
  f.OnMayClose = [this] {
    Form().Hide();
    return false;
  };
}

void TablePropertiesWindow::ShowFirstValues() {
  Controls& c = *m_controls;
  // The item positions 0 to 3 are the gridLines values that SetValues selects and Values returns.
  for (const char* item : {"0、不显示", "1、横线", "2、纵线", "3、表格线"}) c.lines->AddItem(item);
  c.allowEdit->SetChecked(true);
  c.zebraRows->SetChecked(true);
  c.colours[5]->SetValue(grid::Rgb(255, 255, 255));
  c.colours[6]->SetValue(grid::Rgb(240, 245, 255));
}

// The OnMayClose lambda captures this, so it is cleared here to stop a later close from calling
// into a destroyed window.
TablePropertiesWindow::~TablePropertiesWindow() { Form().OnMayClose = nullptr; }

void TablePropertiesWindow::SetValues(const TableProperties& p) {
  Controls& c = *m_controls;
  const double numbers[] = {p.rows, p.columns, p.headerRows, p.headerColumns,
                            p.cursorRowHeight, p.cursorColumnWidth, p.allColumnsWidth, p.allRowsHeight};
  // The boxes allow two decimal places, but shown values are cut to whole numbers: a width of
  // 12.75 shows as "12" and reads back as 12.
  for (int i = 0; i < 8; ++i) c.numbers[i]->SetText(text::NumberToText(std::trunc(numbers[i])));
  c.allowColumns->SetChecked(p.allowColumnResize);
  c.allowRows->SetChecked(p.allowRowResize);
  // An out-of-range value still selects an item: 5 selects 3、表格线, and -1 selects 0、不显示.
  c.lines->SetListIndex(std::clamp(p.gridLines, 0, 3));
  // Only five colours are set here. The zebra colours, 允许编辑 and the zebra direction keep their
  // first values or the person's last change.
  const grid::Colour colours[] = {p.highlight, p.back, p.text, p.lines, p.headerBack};
  for (int i = 0; i < 5; ++i) c.colours[i]->SetValue(colours[i]);
}

void TablePropertiesWindow::Fill() {
  // The dialog is filled again from the designer each time it is shown, so it always reflects the
  // design as it is now.
  SetValues(ReadTableProperties(m_designer));
  Form().Show();
}

TableProperties TablePropertiesWindow::Values() const {
  const Controls& c = *m_controls;
  TableProperties p;
  double* numbers[] = {&p.rows, &p.columns, &p.headerRows, &p.headerColumns,
                       &p.cursorRowHeight, &p.cursorColumnWidth, &p.allColumnsWidth, &p.allRowsHeight};
  // An empty or unparsable box gives whatever TextToNumber returns for that text.
  for (int i = 0; i < 8; ++i) *numbers[i] = text::TextToNumber(c.numbers[i]->Text());
  p.allowColumnResize = c.allowColumns->Checked();
  p.allowRowResize = c.allowRows->Checked();
  p.allowEdit = c.allowEdit->Checked();
  // With nothing selected, ListIndex is below zero, and the table falls back to 3, full grid
  // lines.
  p.gridLines = c.lines->ListIndex() < 0 ? 3 : c.lines->ListIndex();
  grid::Colour* colours[] = {&p.highlight, &p.back, &p.text, &p.lines, &p.headerBack, &p.zebraOdd, &p.zebraEven};
  for (int i = 0; i < 7; ++i) *colours[i] = c.colours[i]->Value();
  p.zebraByRows = c.zebraRows->Checked();
  return p;
}

void TablePropertiesWindow::OkClicked() {
  const TableProperties p = Values();
  // A non-empty refusal stops the apply after an error message. A non-empty question needs a reply
  // of 0 to go on, and any other reply applies nothing.
  const TableCountCheck check = CheckTableCounts(m_designer, p);
  if (!check.refusal.empty()) {
    Say(check.refusal, shell::ErrorIcon);
    return;
  }
  if (!check.question.empty() && uikit::ShowSkinMessageBox(Handle(), check.question, 1,
                                                           uikit::DefaultMessageBoxTitle, uikit::IconQuestion) != 0)
    return;
  // The window stays shown after applying, so 确定 can be pressed again.
  ApplyTableProperties(m_designer, p);
}
// Values() reads every box, but only the width box at the moment of the click is used; the other
// boxes are not applied.
void TablePropertiesWindow::UniformWidthClicked() { ApplyUniformColumnWidth(m_designer, Values().allColumnsWidth); }
void TablePropertiesWindow::UniformHeightClicked() { ApplyUniformRowHeight(m_designer, Values().allRowsHeight); }

}  // namespace yj::reports
