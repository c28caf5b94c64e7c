// The 打印设置 dialog. See print_setup_window.h.
#include "reports/windows/print_setup_window.h"

#include <cmath>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid/grid_model.h"
#include "platform/text/number_text.h"
#include "shell/windows/control_table.h"

namespace yj::reports {

// Holds the dialog's control pointers, which PlaceControls fills in the constructor; SetValues,
// Values and OkClicked all read them, so none of them may run before construction ends.
struct PrintSetupWindow::Controls {
  forms::Edit* title = nullptr;
  forms::Edit* font = nullptr;
  forms::Edit* size = nullptr;
  forms::CheckBox* bold = nullptr;
  // Index i stands for alignment i + 1 (1 left, 2 centre, 3 right) in both SetValues and Values.
  forms::RadioButton* align[3] = {};
  forms::CheckBox* printButton = nullptr;
  forms::CheckBox* printDialog = nullptr;
  forms::Edit* margins[4] = {};  // 左, 右, 上, 下
};

PrintSetupWindow::PrintSetupWindow(grid::GridModel& designer)
    : shell::WindowFrame("打印设置窗", "打印设置", 420, 300, forms::FormStyle{}),
      m_designer(designer),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(f, {
      {Label, "表头标签", "表头标题：", 12, 15, 80, 22},
      {Edit, "表头名称编辑框", "", 96, 12, 300, 24, FieldKind::Text("表头标题", 100), &c.title},
      {Label, "字体标签", "字体名称：", 12, 47, 80, 22},
      {Edit, "字体名称编辑框", "宋体", 96, 44, 120, 24, FieldKind::Text("字体名称", 40), &c.font},
      {Label, "尺寸标签", "字体尺寸：", 226, 47, 80, 22},
      {Edit, "字体尺寸编辑框", "16", 306, 44, 50, 24, FieldKind::Decimal("字体尺寸", 1, 1, 999), &c.size},
      {CheckBox, "加粗选择框", "加粗", 12, 78, 70, 22, {}, &c.bold},
      {RadioButton, "左对齐单选框", "左对齐", 96, 78, 86, 22, {}, &c.align[0]},
      {RadioButton, "居中单选框", "居中对齐", 186, 78, 86, 22, {}, &c.align[1]},
      {RadioButton, "右对齐单选框", "右对齐", 276, 78, 86, 22, {}, &c.align[2]},
      {CheckBox, "显示打印按钮选择框", "打印预览显示打印按钮", 12, 108, 190, 22, {}, &c.printButton},
      {CheckBox, "显示打印对话框选择框", "打印时显示打印对话框", 206, 108, 190, 22, {}, &c.printDialog},
      {GroupBox, "页边距", "页边距", 12, 138, 384, 100},
      {Label, "边距标签1", "左", 28, 169, 20, 22},
      {Edit, "左编辑框", "0", 52, 166, 80, 24, FieldKind::Decimal("左边距", 2, 0, 9999), &c.margins[0]},
      {Label, "边距标签2", "右", 208, 169, 20, 22},
      {Edit, "右编辑框", "0", 232, 166, 80, 24, FieldKind::Decimal("右边距", 2, 0, 9999), &c.margins[1]},
      {Label, "边距标签3", "上", 28, 203, 20, 22},
      {Edit, "上编辑框", "0", 52, 200, 80, 24, FieldKind::Decimal("上边距", 2, 0, 9999), &c.margins[2]},
      {Label, "边距标签4", "下", 208, 203, 20, 22},
      {Edit, "下编辑框", "0", 232, 200, 80, 24, FieldKind::Decimal("下边距", 2, 0, 9999), &c.margins[3]},
      {Button, "确定按钮", "确定", 220, 256, 84, 30},
      {Button, "取消按钮", "取消", 312, 256, 84, 30},
  });
  shell::OnButtonClick(f, "确定按钮", [this] { OkClicked(); });
  shell::OnButtonClick(f, "取消按钮", [this] { Form().Hide(); });
  f.Get<forms::Button>("取消按钮")->SetCancel(true);  // Esc is 取消
  // The close box only hides the form and refuses the close, so the window and its values last
  // until their owner destroys them and can be shown again as they were left.
  f.OnMayClose = [this] {
    Form().Hide();
    return false;
  };
}

// The close hook captures this; it is cleared here so the form cannot call it into a window that
// is being destroyed.
PrintSetupWindow::~PrintSetupWindow() { Form().OnMayClose = nullptr; }

void PrintSetupWindow::SetValues(const PrintSetup& s) {
  Controls& c = *m_controls;
  c.title->SetText(s.title);
  c.font->SetText(s.fontName);
  c.size->SetText(text::NumberToText(s.fontSizePt));
  c.bold->SetChecked(s.bold);
  // An align of 0, or any value outside 1..3, leaves all three buttons unchecked.
  for (int i = 0; i < 3; ++i) c.align[i]->SetChecked(s.align == i + 1);
  c.printButton->SetChecked(s.previewShowsPrintButton);
  c.printDialog->SetChecked(s.showPrintDialog);
  // The same 左, 右, 上, 下 order as the margin boxes, so index i pairs each value with its box.
  const double margins[] = {s.left, s.right, s.top, s.bottom};
  for (int i = 0; i < 4; ++i) c.margins[i]->SetText(text::NumberToText(margins[i]));
}

PrintSetup PrintSetupWindow::Values() const {
  const Controls& c = *m_controls;
  PrintSetup s;
  s.title = c.title->Text();
  s.fontName = c.font->Text();
  s.fontSizePt = text::TextToNumber(c.size->Text());
  s.bold = c.bold->Checked();
  // The first checked button wins; with none checked, align is 0, which SetValues shows as no
  // button checked.
  s.align = c.align[0]->Checked() ? 1 : c.align[1]->Checked() ? 2 : c.align[2]->Checked() ? 3 : 0;
  s.previewShowsPrintButton = c.printButton->Checked();
  s.showPrintDialog = c.printDialog->Checked();
  double* margins[] = {&s.left, &s.right, &s.top, &s.bottom};
  for (int i = 0; i < 4; ++i) *margins[i] = text::TextToNumber(c.margins[i]->Text());
  return s;
}

void PrintSetupWindow::OkClicked() {
  const Controls& c = *m_controls;
  const std::string margins[4] = {c.margins[0]->Text(), c.margins[1]->Text(), c.margins[2]->Text(),
                                  c.margins[3]->Text()};
  // The margins are checked as typed text, against the design's current orientation, before any
  // value is taken; a refusal is shown and leaves the dialog open with nothing applied.
  if (const std::string refused = PrintSetupMarginRefusal(margins, m_designer.Print().landscape); !refused.empty()) {
    Say(refused);
    return;
  }
  // Only after the margins pass does the whole setup reach the design grid; the window is then
  // hidden, not closed.
  ApplyPrintSetup(m_designer, Values());
  Form().Hide();
}

}  // namespace yj::reports
