// The 表格属性 dialog. See table_properties_window.h.
#include "reports/windows/table_properties_window.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"
#include "uikit/skin_message_box.h"

namespace yj::reports {

namespace {

constexpr const char* NumberLabels[] = {"表格行数：", "表格列数：", "表头行数：", "表头列数：",
                                        "当前行的高：", "当前列的宽：", "所有列的宽：", "所有行的高："};
constexpr const char* NumberNames[] = {"表格行数编辑框", "表格列数编辑框", "表头行数编辑框", "表头列数编辑框",
                                       "当前行的高编辑框", "当前列的宽编辑框", "所有列的宽编辑框", "所有行的高编辑框"};
constexpr const char* ColourLabels[] = {"点燃颜色：", "表格背景颜色：", "文字颜色：", "表格线颜色：", "表头背景颜色：",
                                        "奇数斑马线颜色：", "偶数斑马线颜色："};
constexpr const char* ColourNames[] = {"点燃颜色选择器", "表格背景颜色选择器", "文字颜色选择器", "表格线颜色选择器",
                                       "表头背景颜色选择器", "奇数斑马线颜色选择器", "偶数斑马线颜色选择器"};

}  // namespace

struct TablePropertiesWindow::Controls {
  forms::Edit* numbers[8] = {};
  forms::ColourPicker* colours[7] = {};
  forms::CheckBox* allowColumns = nullptr;
  forms::CheckBox* allowRows = nullptr;
  forms::CheckBox* allowEdit = nullptr;
  forms::RadioButton* zebraRows = nullptr;
  forms::RadioButton* zebraColumns = nullptr;
  forms::ComboBox* lines = nullptr;
};

TablePropertiesWindow::TablePropertiesWindow(grid::GridModel& designer)
    : shell::WindowFrame("表格属性窗", "表格属性", 560, 330, forms::FormStyle{}),
      m_designer(designer),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  for (int i = 0; i < 8; ++i) {
    const int x = 12 + (i % 2) * 180, y = 12 + (i / 2) * 32;
    f.AddLabel(std::string("数字标签") + std::to_string(i + 1), NumberLabels[i], x, y + 3, 90, 22);
    c.numbers[i] = &f.AddEdit(NumberNames[i], "", x + 92, y, 70, 24);
    forms::SetField(*c.numbers[i], text::FieldKind::Decimal(NumberLabels[i], 2, 0, 99999));
  }
  f.AddLabel("表格线标签", "表格线：", 12, 147, 90, 22);
  c.lines = &f.AddComboBox("表格线组合框", 104, 144, 110, 24, forms::ComboStyle::DropDownList);
  for (const char* item : {"0、不显示", "1、横线", "2、纵线", "3、表格线"}) c.lines->AddItem(item);
  c.allowColumns = &f.AddCheckBox("允许调整列宽", "允许调整列宽", 12, 180, 110, 22);
  c.allowRows = &f.AddCheckBox("允许调整行高", "允许调整行高", 130, 180, 110, 22);
  c.allowEdit = &f.AddCheckBox("允许编辑", "允许编辑", 248, 180, 90, 22);
  c.allowEdit->SetChecked(true);
  c.zebraRows = &f.AddRadioButton("行斑马线单选框", "行斑马线", 12, 210, 90, 22);
  c.zebraColumns = &f.AddRadioButton("列斑马线单选框", "列斑马线", 110, 210, 90, 22);
  c.zebraRows->SetChecked(true);
  for (int i = 0; i < 7; ++i) {
    const int y = 12 + i * 30;
    f.AddLabel(std::string("颜色标签") + std::to_string(i + 1), ColourLabels[i], 372, y + 3, 110, 22);
    c.colours[i] = &f.AddColourPicker(ColourNames[i], 484, y, 60, 24);
  }
  c.colours[5]->SetValue(grid::Rgb(255, 255, 255));
  c.colours[6]->SetValue(grid::Rgb(240, 245, 255));
  const char* captions[] = {"确定", "统一列宽", "统一行高", "取消"};
  for (int i = 0; i < 4; ++i) {
    forms::Button& b = f.AddButton(std::string("按钮") + std::to_string(i + 1), captions[i], 12 + 90 * i, 286, 84, 30);
    if (i == 3) b.SetCancel(true);  // Esc is 取消
    b.OnClick = [this, i] {
      switch (i) {
        case 0: OkClicked(); break;
        case 1: UniformWidthClicked(); break;
        case 2: UniformHeightClicked(); break;
        default: Form().Hide(); break;
      }
    };
  }
  f.OnMayClose = [this] {
    Form().Hide();
    return false;
  };
}

TablePropertiesWindow::~TablePropertiesWindow() { Form().OnMayClose = nullptr; }

void TablePropertiesWindow::SetValues(const TableProperties& p) {
  Controls& c = *m_controls;
  const double numbers[] = {p.rows, p.columns, p.headerRows, p.headerColumns,
                            p.cursorRowHeight, p.cursorColumnWidth, p.allColumnsWidth, p.allRowsHeight};
  for (int i = 0; i < 8; ++i) c.numbers[i]->SetText(text::NumberToText(std::trunc(numbers[i])));
  c.allowColumns->SetChecked(p.allowColumnResize);
  c.allowRows->SetChecked(p.allowRowResize);
  c.lines->SetListIndex(std::clamp(p.gridLines, 0, 3));
  const grid::Colour colours[] = {p.highlight, p.back, p.text, p.lines, p.headerBack};
  for (int i = 0; i < 5; ++i) c.colours[i]->SetValue(colours[i]);
}

void TablePropertiesWindow::Fill() {
  SetValues(ReadTableProperties(m_designer));
  Form().Show();
}

TableProperties TablePropertiesWindow::Values() const {
  const Controls& c = *m_controls;
  TableProperties p;
  double* numbers[] = {&p.rows, &p.columns, &p.headerRows, &p.headerColumns,
                       &p.cursorRowHeight, &p.cursorColumnWidth, &p.allColumnsWidth, &p.allRowsHeight};
  for (int i = 0; i < 8; ++i) *numbers[i] = text::TextToNumber(c.numbers[i]->Text());
  p.allowColumnResize = c.allowColumns->Checked();
  p.allowRowResize = c.allowRows->Checked();
  p.allowEdit = c.allowEdit->Checked();
  p.gridLines = c.lines->ListIndex() < 0 ? 3 : c.lines->ListIndex();
  grid::Colour* colours[] = {&p.highlight, &p.back, &p.text, &p.lines, &p.headerBack, &p.zebraOdd, &p.zebraEven};
  for (int i = 0; i < 7; ++i) *colours[i] = c.colours[i]->Value();
  p.zebraByRows = c.zebraRows->Checked();
  return p;
}

void TablePropertiesWindow::OkClicked() {
  const TableProperties p = Values();
  const TableCountCheck check = CheckTableCounts(m_designer, p);
  if (!check.refusal.empty()) {
    Say(check.refusal, shell::ErrorIcon);
    return;
  }
  if (!check.question.empty() && uikit::ShowSkinMessageBox(Handle(), check.question, 1,
                                                           uikit::DefaultMessageBoxTitle, uikit::IconQuestion) != 0)
    return;
  ApplyTableProperties(m_designer, p);
}
void TablePropertiesWindow::UniformWidthClicked() { ApplyUniformColumnWidth(m_designer, Values().allColumnsWidth); }
void TablePropertiesWindow::UniformHeightClicked() { ApplyUniformRowHeight(m_designer, Values().allRowsHeight); }

}  // namespace yj::reports
