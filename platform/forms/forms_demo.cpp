// The demonstration form of the standard controls ("forms-demo").
#include <memory>

#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/renderables.h"
#include "platform/win/render.h"

namespace yj::forms {

namespace {

// Builds the print-settings demo form: a group box of paper fields, a tab frame with two pages,
// and the two buttons and note along the bottom. Each Add call returns the new control, so its
// state can be set on the same line.
std::shared_ptr<Form> BuildDemoForm() {
  // The form is held by a shared pointer because the same pointer is handed on with the Renderable
  // at the end of the registration lambda.
  auto form = std::make_shared<Form>("控件示例窗", "打印设置", 414, 372);
  Form& f = *form;
  GroupBox& page = f.AddGroupBox("分组框1", "打印设置", 19, 8, 370, 150);
  page.AddLabel("纸张标签", "纸张：", 12, 26, 40, 20);
  // SetField gives the paper box its text rule and returns the same box, so the loop below can
  // fill its items.
  ComboBox& paper = SetField(page.AddComboBox("纸张", 52, 22, 100, 22), text::FieldKind::Text("纸张", 20));
  for (const char* name : {"自定义", "A4", "A5", "B5", "16K"}) paper.AddItem(name);
  // The paper box keeps the default combo style, so its choice is set as text; the direction box
  // below is a drop-down list and is set by index instead.
  paper.SetText("A4");
  page.AddLabel("方向标签", "方向：", 190, 26, 40, 20);
  ComboBox& direction = page.AddComboBox("方向", 230, 22, 100, 22, ComboStyle::DropDownList);
  direction.AddItem("纵向");
  direction.AddItem("横向");
  direction.SetListIndex(0);
  // The run of spaces leaves room in the label for the edit placed over it: the label spans x 12
  // to 162, and the edit covers x 52 to 112, between "宽度" and "厘米".
  page.AddLabel("宽度标签", "宽度                厘米", 12, 56, 150, 20);
  SetField(page.AddEdit("纸宽", "21.0", 52, 52, 60, 22), text::FieldKind::Decimal("宽度", 1, 1, 999));
  page.AddLabel("高度标签", "高度                厘米", 12, 86, 150, 20);
  SetField(page.AddEdit("纸高", "29.7", 52, 82, 60, 22), text::FieldKind::Decimal("高度", 1, 1, 999));
  page.AddLabel("上标签", "上：", 190, 56, 40, 20);
  SetField(page.AddEdit("上", "15", 230, 52, 60, 22), text::FieldKind::Decimal("上", 1, 0, 99));
  page.AddLabel("下标签", "下：", 190, 86, 40, 20);
  SetField(page.AddEdit("下", "15", 230, 82, 60, 22), text::FieldKind::Decimal("下", 1, 0, 99));
  page.AddCheckBox("固定", "固定签名", 12, 116, 100, 22).SetChecked(true);
  // Both option buttons sit in the same group box, and only the first is checked.
  page.AddRadioButton("分页", "分页套打", 120, 116, 90, 22).SetChecked(true);
  page.AddRadioButton("整页", "整页打印", 220, 116, 90, 22);

  TabFrame& tabs = f.AddTabFrame("选项卡", 19, 166, 370, 150);
  TabPage& accounts = tabs.AddPage("科目页", "会计科目");
  ListBox& list = accounts.AddListBox("科目列表", 8, 8, 160, 100);
  for (const char* name : {"库存现金", "银行存款", "应收账款", "其他应收款", "原材料"}) list.AddItem(name);
  list.SetListIndex(1);
  TreeBox& tree = accounts.AddTreeBox("部门树", 176, 8, 180, 100);
  // The handle of the new node is passed as the parent of the two departments, and Expand then
  // shows them under it.
  const TreeNode root = tree.AddNode(0, "全部部门");
  tree.AddNode(root, "财务部");
  tree.AddNode(root, "销售部");
  tree.Expand(root);
  TabPage& other = tabs.AddPage("其他页", "其他设置");
  other.AddLabel("进度标签", "备份进度：", 8, 12, 80, 20);
  other.AddProgressBar("进度", 90, 10, 200, 18).SetValue(60);
  other.AddHyperlink("说明", "砚霁软件说明书", "软件说明", 8, 40, 160, 20);

  // SetDefault and SetCancel make Enter and Esc inside the form's controls press these two
  // buttons.
  f.AddButton("保存", "保存", 216, 326, 80, 24).SetDefault(true);
  f.AddButton("按钮2", "退出", 304, 326, 80, 24).SetCancel(true);
  f.AddLabel("提示", "核算单位：示例公司", 19, 330, 180, 20);
  return form;
}

}  // namespace

void RegisterFormsRenderables() {
  // Each time "forms-demo" is rendered, the lambda builds a new form, shows it, and returns its
  // window handle together with the form.
  win::RegisterRenderable("forms-demo", "标准控件示例窗（打印设置）", [] {
    std::shared_ptr<Form> form = BuildDemoForm();
    form->Show();
    return win::Renderable{form->Handle(), form, {}, "a demo of the toolkit's standard controls"};
  });
}

}  // namespace yj::forms
