// The group 打印设置 of the print-settings dialogs.
#include "shell/windows/print_settings_page.h"

#include <utility>

#include "platform/forms/form.h"
#include "platform/forms/fields.h"
#include "platform/forms/printer.h"
#include "platform/text/number_text.h"
#include "shell/printing/print_settings.h"
#include "shell/windows/control_table.h"

namespace yj::shell {

namespace {

PaperNamesSource& PaperNames() {
  static PaperNamesSource source = [] { return forms::PrinterPaperNames(); };
  return source;
}

// The group lies at (19, 8) of the form; its controls are placed at the
// form positions of the dialog's layout.
constexpr int GroupX = 19, GroupY = 8;

}  // namespace

PaperNamesSource SetPaperNamesSource(PaperNamesSource source) {
  PaperNamesSource previous = std::move(PaperNames());
  PaperNames() = source ? std::move(source) : PaperNamesSource([] { return forms::PrinterPaperNames(); });
  return previous;
}

std::vector<std::string> CurrentPrinterPaperNames() { return PaperNames()(); }

PrintSettingsPage::PrintSettingsPage(forms::Form& form, std::string directionName)
    : m_form(form), m_directionName(std::move(directionName)) {
  PlaceFormControls();
  ShowFirstLists();  // before the events: filling the lists is no choice of the user's
  WireEvents();
}

// The group and, placed on it, its controls at the form positions of the
// dialog's layout less the group's own. Sizes and margins are centimetres
// with two decimals; the header and footer gaps too.
void PrintSettingsPage::PlaceFormControls() {
  using enum EntryKind;
  constexpr int X = GroupX, Y = GroupY;
  auto centimetres = [](std::string_view name) { return text::FieldKind::Decimal(name, 2, 0, 999); };
  forms::GroupBox* group = nullptr;
  PlaceControls(m_form, {{GroupBox, "分组框1", "打印设置", GroupX, GroupY, 370, 192, {}, &group}});
  PlaceControls(*group, {
      {Label, "纸张标签", "纸张：", 23 - X, 29 - Y, 36, 16},
      {ComboBox, "纸张", "", 59 - X, 26 - Y, 96, 20, text::FieldKind::Text("纸张", 64), &m_paper},
      {Label, "方向标签", "方向：", 196 - X, 29 - Y, 36, 16},
      {DropDownList, m_directionName, "", 232 - X, 26 - Y, 96, 20, {}, &m_direction},
      {Label, "宽度标签", "宽度                厘米", 31 - X, 54 - Y, 150, 16},
      {Edit, "纸宽", "", 59 - X, 51 - Y, 80, 20, centimetres("纸宽")},
      {Label, "高度标签", "高度                厘米", 31 - X, 79 - Y, 150, 16},
      {Edit, "纸高", "", 59 - X, 76 - Y, 80, 20, centimetres("纸高")},
      {Label, "上标签", "上：", 208 - X, 54 - Y, 24, 16},
      {Edit, "上", "", 232 - X, 51 - Y, 96, 20, centimetres("上")},
      {Label, "下标签", "下：", 208 - X, 79 - Y, 24, 16},
      {Edit, "下", "", 232 - X, 76 - Y, 96, 20, centimetres("下")},
      {Label, "眉标签", "页眉：", 23 - X, 104 - Y, 36, 16},
      {Edit, "眉", "", 59 - X, 101 - Y, 96, 20, centimetres("眉")},
      {Label, "脚标签", "页脚：", 23 - X, 131 - Y, 36, 16},
      {Edit, "脚", "", 59 - X, 128 - Y, 96, 20, centimetres("脚")},
      {Label, "左标签", "左：", 208 - X, 104 - Y, 24, 16},
      {Edit, "左", "", 232 - X, 101 - Y, 96, 20, centimetres("左")},
      {Label, "右标签", "右：", 208 - X, 131 - Y, 24, 16},
      {Edit, "右", "", 232 - X, 128 - Y, 96, 20, centimetres("右")},
      {Button, "默认", "恢复边距默认值", 240 - X, 160 - Y, 96, 24},
  });
}

void PrintSettingsPage::WireEvents() {
  OnButtonClick(m_form, "默认", [this] {
    if (OnRestoreDefaults) OnRestoreDefaults();
  });
  m_paper->OnSelect = [this] {
    if (!m_filling) PaperSelected();
  };
}

// The paper sizes the program knows, 自定义 first and shown; the two
// directions.
void PrintSettingsPage::ShowFirstLists() {
  m_paper->AddItem(CustomPaperName);
  for (const std::string& name : PaperSizeTableNames()) m_paper->AddItem(name);
  m_paper->SetText(CustomPaperName);
  m_direction->AddItem("纵向");
  m_direction->AddItem("横向");
}

void PrintSettingsPage::Open(const std::vector<std::string>& openedItems,
                             const std::vector<std::string>& printerPaperNames) {
  m_openedItems = FitItemCount(openedItems, MarginItemCount);
  forms::ComboBox& paper = *m_paper;
  if (!printerPaperNames.empty()) {
    m_filling = true;
    paper.Clear();
    paper.AddItem(CustomPaperName);
    for (const std::string& name : printerPaperNames) paper.AddItem(name);
    m_filling = false;
  }
  Fill(m_openedItems);
}

void PrintSettingsPage::Fill(const std::vector<std::string>& items) {
  const std::vector<std::string> ten = FitItemCount(items, MarginItemCount);
  m_filling = true;
  m_form.Find("左")->SetText(ten[margin_item::Left]);
  m_form.Find("右")->SetText(ten[margin_item::Right]);
  m_form.Find("上")->SetText(ten[margin_item::Top]);
  m_form.Find("下")->SetText(ten[margin_item::Bottom]);
  m_form.Find("眉")->SetText(ten[margin_item::Header]);
  m_form.Find("脚")->SetText(ten[margin_item::Footer]);
  // 1 is 横向; any other number, or no number, 纵向.
  const bool landscape = text::TextToNumber(ten[margin_item::Orientation]) == 1.0;
  m_direction->SetListIndex(landscape ? 1 : 0);
  // The paper text is set whether or not the list holds it.
  m_form.Find("纸张")->SetText(ten[margin_item::Paper]);
  m_form.Find("纸宽")->SetText(ten[margin_item::PaperWidth]);
  m_form.Find("纸高")->SetText(ten[margin_item::PaperHeight]);
  SetSizeBoxesEditable(ten[margin_item::Paper] == CustomPaperName);
  m_filling = false;
}

std::vector<std::string> PrintSettingsPage::EditedItems() const {
  std::vector<std::string> items;
  items.reserve(MarginItemCount);
  for (const char* name : {"左", "右", "上", "下", "眉", "脚"}) items.push_back(m_form.Find(name)->Text());
  items.push_back(text::IntToText(m_direction->ListIndex()));
  items.push_back(m_form.Find("纸张")->Text());
  items.push_back(m_form.Find("纸宽")->Text());
  items.push_back(m_form.Find("纸高")->Text());
  return items;
}

void PrintSettingsPage::PaperSelected() {
  forms::ComboBox& paper = *m_paper;
  const int index = paper.ListIndex();
  if (index < 0) return;
  const std::string name = paper.Item(index);
  forms::Control& width = *m_form.Find("纸宽");
  forms::Control& height = *m_form.Find("纸高");
  if (name == CustomPaperName) {
    SetSizeBoxesEditable(true);
    width.SetText(m_openedItems[margin_item::PaperWidth]);
    height.SetText(m_openedItems[margin_item::PaperHeight]);
    return;
  }
  SetSizeBoxesEditable(false);
  // The direction shown now; changing it later does not refill the boxes.
  const bool landscape = m_direction->ListIndex() > 0;
  const PaperSizeTexts size = PaperSizeTextsFor(name, landscape);
  width.SetText(size.width);
  height.SetText(size.height);
}

void PrintSettingsPage::SetSizeBoxesEditable(bool editable) {
  for (const char* name : {"纸宽", "纸高"}) {
    forms::Edit& box = *m_form.Get<forms::Edit>(name);
    box.SetReadOnly(!editable);
    forms::SetField(box, text::FieldKind::Decimal(name, 2, 0, 999));
    box.SetBackColour(editable ? EditableBoxColour : ReadOnlyBoxColour);
  }
}

}  // namespace yj::shell
