// The group 打印设置 of the print-settings dialogs.
#include "shell/windows/print_settings_page.h"

#include <utility>

#include "platform/forms/form.h"
#include "platform/forms/fields.h"
#include "platform/forms/printer.h"
#include "platform/text/number_text.h"
#include "shell/printing/print_settings.h"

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
  forms::GroupBox& group = form.AddGroupBox("分组框1", "打印设置", GroupX, GroupY, 370, 192);
  auto at = [](int x, int y) { return std::pair{x - GroupX, y - GroupY}; };
  auto label = [&](std::string name, std::string_view caption, int x, int y, int w) {
    const auto [gx, gy] = at(x, y);
    group.AddLabel(std::move(name), caption, gx, gy, w, 16);
  };
  // Sizes and margins are centimetres with two decimals; the header and
  // footer gaps too.
  auto edit = [&](std::string name, int x, int y, int w) -> forms::Edit& {
    const auto [gx, gy] = at(x, y);
    const text::FieldKind kind = text::FieldKind::Decimal(name, 2, 0, 999);
    return forms::SetField(group.AddEdit(std::move(name), "", gx, gy, w, 20), kind);
  };

  label("纸张标签", "纸张：", 23, 29, 36);
  {
    const auto [gx, gy] = at(59, 26);
    forms::ComboBox& paper = group.AddComboBox("纸张", gx, gy, 96, 20);
    forms::SetField(paper, text::FieldKind::Text("纸张", 64));
    paper.AddItem(CustomPaperName);
    for (const std::string& name : PaperSizeTableNames()) paper.AddItem(name);
    paper.SetText(CustomPaperName);
  }
  label("方向标签", "方向：", 196, 29, 36);
  {
    const auto [gx, gy] = at(232, 26);
    forms::ComboBox& direction = group.AddComboBox(m_directionName, gx, gy, 96, 20, forms::ComboStyle::DropDownList);
    direction.AddItem("纵向");
    direction.AddItem("横向");
  }
  label("宽度标签", "宽度                厘米", 31, 54, 150);
  edit("纸宽", 59, 51, 80);
  label("高度标签", "高度                厘米", 31, 79, 150);
  edit("纸高", 59, 76, 80);
  label("上标签", "上：", 208, 54, 24);
  edit("上", 232, 51, 96);
  label("下标签", "下：", 208, 79, 24);
  edit("下", 232, 76, 96);
  label("眉标签", "页眉：", 23, 104, 36);
  edit("眉", 59, 101, 96);
  label("脚标签", "页脚：", 23, 131, 36);
  edit("脚", 59, 128, 96);
  label("左标签", "左：", 208, 104, 24);
  edit("左", 232, 101, 96);
  label("右标签", "右：", 208, 131, 24);
  edit("右", 232, 128, 96);
  {
    const auto [gx, gy] = at(240, 160);
    forms::Button& restore = group.AddButton("默认", "恢复边距默认值", gx, gy, 96, 24);
    restore.OnClick = [this] {
      if (OnRestoreDefaults) OnRestoreDefaults();
    };
  }
  m_form.Get<forms::ComboBox>("纸张")->OnSelect = [this] {
    if (!m_filling) PaperSelected();
  };
}

void PrintSettingsPage::Open(const std::vector<std::string>& openedItems,
                             const std::vector<std::string>& printerPaperNames) {
  m_openedItems = FitItemCount(openedItems, MarginItemCount);
  forms::ComboBox& paper = *m_form.Get<forms::ComboBox>("纸张");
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
  m_form.Get<forms::ComboBox>(m_directionName)->SetListIndex(landscape ? 1 : 0);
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
  items.push_back(text::IntToText(m_form.Get<forms::ComboBox>(m_directionName)->ListIndex()));
  items.push_back(m_form.Find("纸张")->Text());
  items.push_back(m_form.Find("纸宽")->Text());
  items.push_back(m_form.Find("纸高")->Text());
  return items;
}

void PrintSettingsPage::PaperSelected() {
  forms::ComboBox& paper = *m_form.Get<forms::ComboBox>("纸张");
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
  const bool landscape = m_form.Get<forms::ComboBox>(m_directionName)->ListIndex() > 0;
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
