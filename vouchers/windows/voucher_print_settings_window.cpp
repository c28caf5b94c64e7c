// The voucher print-settings dialog.
#include "vouchers/windows/voucher_print_settings_window.h"

#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/text/number_text.h"
#include "shell/printing/print_settings.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/voucher_print_settings.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

namespace {

// An empty item reads as list index 0; any other item as its number, so "2" selects the third
// choice of the list.
int IndexOf(const std::string& item) { return item.empty() ? 0 : static_cast<int>(text::TextToNumber(item)); }

// The format group (mode, split, font, colour, lines a page), the footer
// group (signatures put on every voucher) and the buttons, with the fixed
// choices of the two lists.
void PlaceSettingsControls(forms::Form& f) {
  // PlaceControls fills these through the last pointer of an entry; the group boxes then hold the
  // controls placed in them, and the two lists get their fixed choices at the end.
  forms::GroupBox *mode = nullptr, *footer = nullptr;
  forms::ComboBox *modes = nullptr, *colours = nullptr;
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(f, {{GroupBox, "分组框3", "凭证格式", 19, 206, 370, 96, {}, &mode}});
  shell::PlaceControls(*mode, {
      {Label, "标签方式", "打印方式：", 12, 22, 70, 16},
      {DropDownList, "方式框", "", 84, 18, 96, 20, {}, &modes},
      {Label, "标签分割", "分割：", 196, 22, 50, 16},
      {Edit, "分割框", "", 248, 18, 40, 20, FieldKind::Decimal("分割", 2, 0, 9999)},
      {Label, "标签字体", "字体：", 12, 48, 70, 16},
      {Edit, "字体框", "", 84, 44, 96, 20, FieldKind::Text("字体", 40)},
      {Button, "按钮3", "...", 182, 44, 24, 20},
      {Label, "标签颜色", "颜色：", 214, 48, 40, 16},
      {DropDownList, "颜色框", "", 256, 44, 96, 20, {}, &colours},
      {Label, "标签每页行", "每页行数：", 12, 74, 70, 16},
      {Edit, "每页行", "", 84, 70, 40, 20, FieldKind::WholeNumber("每页行数", 1, 99)},
  });
  shell::PlaceControls(f, {{GroupBox, "分组框2", "表尾设置", 19, 308, 370, 112, {}, &footer}});
  // The signatures of the footer are saved as the voucher lines' fields.
  const auto& lineFields = VoucherLineFields();
  shell::PlaceControls(*footer, {
      {CheckBox, "选择框1", "不固定填列表尾", 12, 20, 200, 20},
      {Label, "标签主管", "会计主管", 12, 50, 100, 16},
      {ComboBox, "主管", "", 12, 70, 104, 20, shell::TextFieldKind(lineFields, "会计主管")},
      {Label, "标签出纳", "出纳", 132, 50, 100, 16},
      {ComboBox, "出纳", "", 132, 70, 104, 20, shell::TextFieldKind(lineFields, "出纳")},
      {Label, "标签审核", "审核", 252, 50, 100, 16},
      {ComboBox, "审核", "", 252, 70, 104, 20, shell::TextFieldKind(lineFields, "审核")},
  });
  shell::PlaceControls(f, {
      {Button, "保存", "保存", 224, 432, 80, 24},
      {Button, "按钮2", "退出", 312, 432, 80, 24},
  });
  // The order is the stored index: index 1 is 分割套打, the one PrintModeChanged checks before 分割框 can
  // be typed in.
  for (const char* m : {"分页套打", "分割套打", "整页打印"}) modes->AddItem(m);
  colours->AddItem("天蓝色");
  colours->AddItem("墨绿色");
}

}  // namespace

VoucherPrintSettingsWindow::VoucherPrintSettingsWindow(std::string iniPath, std::string section)
    : shell::WindowFrame("凭证打印设置窗", "打印设置", 414, 480, forms::FormStyle{}),
      m_iniPath(std::move(iniPath)),
      m_section(std::move(section)) {
  forms::Form& f = Form();
  // The shared page is built before this window's own controls and holds the first ten of the 15
  // items; its restore-defaults button refills both parts.
  m_page = std::make_unique<shell::PrintSettingsPage>(f, "间隔");
  m_page->OnRestoreDefaults = [this] { RestoreDefaultsClicked(); };

  PlaceSettingsControls(f);
  forms::CheckBox& fixed = *f.Get<forms::CheckBox>("选择框1");
  f.Get<forms::ComboBox>("方式框")->OnSelect = [this] { PrintModeChanged(); };
  fixed.OnChange = [this] { FixedClicked(); };
  shell::OnButtonClick(f, "按钮3", [this] { FontClicked(); });
  shell::OnButtonClick(f, "保存", [this] { SaveClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { ExitClicked(); });

  // Opening: the list (15 items), the printer's papers, the controls, the footer.
  const VoucherPrintSettings s = ReadVoucherPrintSettings(m_iniPath, m_section);
  // Items 0 to 9 go to the shared page and items 10 to 14 go to this window's own boxes. Items()
  // rebuilds the list in this same order, so the two must change together.
  m_page->Open(std::vector<std::string>(s.items.begin(), s.items.begin() + 10), shell::CurrentPrinterPaperNames());
  f.Get<forms::ComboBox>("方式框")->SetListIndex(IndexOf(s.items[10]));
  f.Get<forms::Edit>("分割框")->SetText(s.items[11]);
  f.Get<forms::Edit>("字体框")->SetText(s.items[12]);
  f.Get<forms::ComboBox>("颜色框")->SetListIndex(IndexOf(s.items[13]));
  f.Get<forms::Edit>("每页行")->SetText(s.items[14]);
  // This runs after 方式框 is set, so the read-only state of 分割框 matches the mode that was read.
  PrintModeChanged();
  fixed.SetChecked(s.fixed);
  // The footer names are filled in only when they are fixed; otherwise the three boxes open empty.
  if (s.fixed) {
    f.Get<forms::ComboBox>("主管")->SetText(s.supervisor);
    f.Get<forms::ComboBox>("出纳")->SetText(s.cashier);
    f.Get<forms::ComboBox>("审核")->SetText(s.reviewer);
  }
  // The check box caption follows the checked state that was read.
  FixedClicked();
  // What the boxes show as opened: 退出 or the close box over typed
  // settings not saved asks before it drops them.
  m_stored = Shown();
  // Returning true lets the form close. Unsaved edits first ask the shared drop question, and 否
  // keeps the dialog open.
  f.OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
}

// The page refers to the form's controls: it goes before the frame's form.
VoucherPrintSettingsWindow::~VoucherPrintSettingsWindow() = default;

void VoucherPrintSettingsWindow::PrintModeChanged() {
  // 分割 is typed only for 分割套打.
  auto* split = Form().Get<forms::Edit>("分割框");
  // List index 1 is 分割套打; every other mode locks the split box.
  const bool splitting = Form().Get<forms::ComboBox>("方式框")->ListIndex() == 1;
  split->SetReadOnly(!splitting);
  forms::SetField(*split, text::FieldKind::Decimal("分割", 2, 0, 9999));
}

void VoucherPrintSettingsWindow::FixedClicked() {
  auto* fixed = Form().Get<forms::CheckBox>("选择框1");
  fixed->SetText(fixed->Checked() ? "固定填列表尾" : "不固定填列表尾");
}

void VoucherPrintSettingsWindow::FontClicked() {
  auto* box = Form().Get<forms::Edit>("字体框");
  // An empty box starts the chooser from 仿宋. The box keeps 仿宋 even when the chooser is then
  // cancelled.
  if (box->Text().empty()) box->SetText("仿宋");
  win::FontChoice initial;
  initial.name = box->Text();
  // Only a font that was chosen replaces the text; cancelling leaves the box as it was.
  if (auto chosen = forms::ChooseFont(Form().Handle(), initial)) box->SetText(chosen->name);
}

void VoucherPrintSettingsWindow::RestoreDefaultsClicked() {
  // The default text splits into the same item layout that was read. Items 0 to 9 go to the page
  // and 10 to 13 to this window's boxes; 每页行 and the footer are left as they are.
  const std::vector<std::string> items = shell::SplitMarginText(VoucherSettingsRestoreDefault);
  m_page->Fill(std::vector<std::string>(items.begin(), items.begin() + 10));
  Form().Get<forms::ComboBox>("方式框")->SetListIndex(IndexOf(items[10]));
  Form().Get<forms::Edit>("分割框")->SetText(items[11]);
  Form().Get<forms::Edit>("字体框")->SetText(items[12]);
  Form().Get<forms::ComboBox>("颜色框")->SetListIndex(IndexOf(items[13]));
  // The defaults are only shown, not written, so until 保存 they count as unsaved edits.
  PrintModeChanged();
}

std::vector<std::string> VoucherPrintSettingsWindow::Items() const {
  // The page gives its ten edited items, and the appends add items 10 to 14 in the order the
  // constructor reads them.
  std::vector<std::string> items = m_page->EditedItems();
  items.push_back(text::IntToText(Form().Get<forms::ComboBox>("方式框")->ListIndex()));
  items.push_back(Form().Get<forms::Edit>("分割框")->Text());
  items.push_back(Form().Get<forms::Edit>("字体框")->Text());
  items.push_back(text::IntToText(Form().Get<forms::ComboBox>("颜色框")->ListIndex()));
  items.push_back(Form().Get<forms::Edit>("每页行")->Text());
  return items;
}

VoucherPrintSettings VoucherPrintSettingsWindow::Shown() const {
  VoucherPrintSettings s;
  s.items = Items();
  s.fixed = Form().Get<forms::CheckBox>("选择框1")->Checked();
  s.supervisor = Form().Get<forms::ComboBox>("主管")->Text();
  s.cashier = Form().Get<forms::ComboBox>("出纳")->Text();
  s.reviewer = Form().Get<forms::ComboBox>("审核")->Text();
  return s;
}

bool VoucherPrintSettingsWindow::HasUnsavedEdits() const {
  const VoucherPrintSettings now = Shown();
  // Every part of the settings counts, so a change to the check box alone, or to one name, marks
  // the window as edited.
  return now.items != m_stored.items || now.fixed != m_stored.fixed || now.supervisor != m_stored.supervisor ||
         now.cashier != m_stored.cashier || now.reviewer != m_stored.reviewer;
}

void VoucherPrintSettingsWindow::SaveClicked() {
  const VoucherPrintSettings s = Shown();
  const shell::Outcome saved = SaveVoucherPrintSettings(m_iniPath, m_section, s);
  // The snapshot moves only after a successful save, so a failed save still asks before the typed
  // settings are dropped.
  if (saved) m_stored = s;
  Say(saved);
}

// Closing goes through OnMayClose, so 退出 asks the same question as the close box.
void VoucherPrintSettingsWindow::ExitClicked() { Form().Close(); }

void OpenVoucherPrintSetupWindow(std::string_view iniPath, std::string_view section, win::Hwnd owner) {
  // The window lives on the stack for the modal loop and is destroyed when ShowModal returns after
  // the dialog closes.
  VoucherPrintSettingsWindow window{std::string(iniPath), std::string(section)};
  window.Form().ShowModal(owner);
}

}  // namespace yj::vouchers
