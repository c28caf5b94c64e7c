// The financial documents window. See documents_window.h.
#include "documents/documents_window.h"

#include <functional>

#include "documents/document_issue.h"
#include "documents/document_save.h"
#include "documents/document_slip.h"
#include "documents/document_tables.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/fs/fs.h"
#include "platform/report/print_preview.h"
#include "platform/report/report_model.h"
#include "platform/report/report_viewer.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/windows/field_width.h"
#include "shell/windows/single_window.h"
#include "shell/books/sibling_tables.h"
#include "uikit/skin_window.h"
#include "vouchers/voucher_table.h"

namespace yj::documents {

namespace {

// The window has this fixed size. DocumentsLook makes it non-sizable, and the constructor places
// it at 50, 50.
constexpr int WindowWidth = 800;
constexpr int WindowHeight = 566;

// The one instance of the window, kept for the program's run. OpenDocumentsWindow and
// CloseDocumentsWindow both go through it.
shell::SingleWindow<DocumentsWindow>& OpenWindow() {
  static shell::SingleWindow<DocumentsWindow> window;
  return window;
}

// The window speaks in the platform's plain message box (the frame's Say is
// the skinned one): the outcome's text with its icon code; nothing when it
// has no text.
void Tell(win::Hwnd owner, const shell::Outcome& outcome) {
  if (outcome.message.empty()) return;
  forms::MessageBox(owner, outcome.message, "", static_cast<std::uint32_t>(shell::IconCode(outcome.icon)));
}

// Runs `action` for Enter in the control and keeps the key from it; every
// other key goes on as before.
void OnEnterKey(const forms::Control& control, std::function<void()> action) {
  // Replaces the control's window procedure with one that passes every message it does not swallow
  // to the previous procedure.
  const win::WindowProc previous = win::GetWindowProc(control.Handle());
  win::SetWindowProc(control.Handle(), [previous, action = std::move(action)](win::Hwnd h, win::UINT m, win::WPARAM w,
                                                                             win::LPARAM l) -> win::LRESULT {
    if (m == win::WM_KEYDOWN && w == win::VK_RETURN) {
      action();
      return 0;
    }
    // The Enter keydown is followed by a WM_CHAR carriage return. Swallowing that character as
    // well keeps the Enter from reaching the control a second time.
    if (m == win::WM_CHAR && w == '\r') return 0;
    return win::CallWindowProc(previous, h, m, w, l);
  });
}

// The picture skin\bk\<n>.jpg numbered by skin\bl.ini (drawn when it does
// not read); close and one extra caption button, fixed size.
shell::FrameLook DocumentsLook() {
  shell::FrameLook look;
  look.pictureKey = std::string(DocumentsWindowCaption);
  look.defaultPicture = "skin\\bk\\" + text::IntToText(BackgroundPictureNumber()) + ".jpg";
  look.drawnWhenMissing = true;
  look.sizable = false;
  look.icon = false;
  return look;
}

// A list of accounts as partner names (no shortcut).
PartnerNames AsPartners(const DetailNames& details) {
  // Each name's shortcut stays empty. ok and error are carried over, so a failed load still passes
  // on whatever names the list holds.
  PartnerNames out;
  out.ok = details.ok;
  out.error = details.error;
  for (const std::string& name : details.names) out.names.push_back({name, ""});
  return out;
}

// Borderless and not centred, because the constructor places the window itself.
forms::FormStyle DocumentsStyle() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::None;
  style.centred = false;
  return style;
}

}  // namespace

struct DocumentsWindow::Controls {
  forms::Label* title = nullptr;  // 标签40
  forms::ComboBox* type = nullptr;
  forms::Edit *year = nullptr, *month = nullptr, *day = nullptr;
  forms::DatePicker* date = nullptr;
  forms::CheckBox* manual = nullptr;  // 手工编号
  forms::Edit* number = nullptr;
  // 图片框4
  forms::Label *amountLabel = nullptr, *unitLabel = nullptr, *partnerLabel = nullptr;
  forms::Edit* amount = nullptr;
  forms::ComboBox* partner = nullptr;
  forms::Edit* search = nullptr;      // 编辑框1
  forms::ListBox* found = nullptr;    // 列表框1
  // Parallel to 列表框1's items: entry i holds the 1-based row in m_partners of item i, since the
  // list shows only the matches.
  std::vector<int> foundRows;         // the row of each entry of 列表框1
  // 图片框2, 图片框1, 图片框3, 图片框5
  forms::Label *fundLabel = nullptr, *balanceLabel = nullptr, *bankLabel = nullptr;
  forms::ComboBox *fund = nullptr, *balance = nullptr, *bank = nullptr;
  forms::Label *expenseLabel = nullptr, *expenseUnit = nullptr, *expenseItemLabel = nullptr;
  forms::Edit* expense = nullptr;
  forms::ComboBox* expenseItem = nullptr;
  forms::Edit* reconciliation = nullptr;
  std::unique_ptr<report::ReportViewer> viewer;  // 查询显示器1
  forms::Edit *purpose = nullptr, *remark = nullptr, *department = nullptr, *attachments = nullptr,
              *preparer = nullptr;
  forms::ComboBox *accountant = nullptr, *cashier = nullptr, *auditor = nullptr, *handler = nullptr;
  forms::Button *issue = nullptr, *print = nullptr, *printSetup = nullptr, *save = nullptr;
  // Hidden holders.
  std::string fundText, partnerCode, lastNumber, lastAmount, runningBalance, pickedPartner;
  // True only while the partner box still shows the name that was picked; typing anything else
  // clears it.
  bool partnerPicked = false;
  // What the receipt text was composed from (ReceiptTextBasis), empty while
  // no text stands; the save refuses a text whose boxes have changed since.
  std::string textBasis;
  bool resetting = false;  // the type change empties the boxes: no handler speaks
};

DocumentsWindow::DocumentsWindow(const DocumentsLaunch& launch)
    : shell::WindowFrame("财务单据窗", DocumentsWindowCaption, WindowWidth, WindowHeight, DocumentsStyle()),
      m_launch(launch),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  const win::Hwnd h = f.Handle();
  win::MoveWindow(h, 50, 50, WindowWidth, WindowHeight);
  const DocumentsContext& ctx = m_launch.context;

  // Every label is 18 high and transparent. The returned pointer lets a caption be changed later.
  auto label = [&](const char* name, const char* text, int x, int y, int w = 64) {
    forms::Label& l = f.AddLabel(name, text, x, y, w, 18);
    l.SetTransparent(true);
    return &l;
  };
  c.title = label("标签40", "财务管理单据", 285, 40, 224);
  c.title->SetAlignment(forms::TextAlign::Centre);
  forms::ControlFont big;
  big.sizePt = 16;
  big.bold = true;
  c.title->SetFont(big);
  // The 16-point bold title gets a 28-high box starting at 36, instead of the 18-high label's box
  // at 40.
  c.title->Move(285, 36, 224, 28);
  label("标签1", "*单据类别", 16, 78);
  c.type = &f.AddComboBox("单据类型选择框", 16, 97, 120, 22, forms::ComboStyle::DropDownList);
  for (const auto& item : DocumentTypeItems()) c.type->AddItem(item);
  c.year = &forms::SetField(f.AddEdit("年编辑框", "", 288, 80, 48, 22), text::FieldKind::Year("年"));
  label("标签年", "年", 338, 82, 16);
  c.month = &forms::SetField(f.AddEdit("月编辑框", "", 360, 80, 32, 22), text::FieldKind::Month("月"));
  label("标签月", "月", 394, 82, 16);
  c.day = &forms::SetField(f.AddEdit("日编辑框", "", 416, 80, 32, 22), text::FieldKind::Day("日"));
  label("标签日", "日", 450, 82, 16);
  c.date = &f.AddDatePicker("日期框", 470, 80, 120, 22);
  c.manual = &f.AddCheckBox("手工编号框", "手工编号", 632, 76, 152, 18);
  label("标签16", "NO：", 620, 98, 34);
  c.number = &f.AddEdit("单据编号框", "", 654, 96, 128, 22);
  shell::LimitToField(*c.number, FinancialDocumentFields(), "单据号", text::FieldKindId::KeyText);

  // 外形框1 and its panels.
  f.AddGroupBox("外形框1", "", 16, 120, 768, 72);
  c.amountLabel = label("标签10", "金额", 24, 130);
  c.amount = &forms::SetField(f.AddEdit("实际发生金额", "", 24, 150, 90, 22), text::FieldKind::Amount("金额"));
  c.unitLabel = label("标签14", "元", 116, 152, 24);
  c.partnerLabel = label("标签2", "*单位名称", 148, 130, 100);
  c.partner = &shell::LimitToField(f.AddComboBox("单位名称框", 148, 150, 172, 22), FinancialDocumentFields(), "单位名称",
                                 text::FieldKindId::KeyText);
  // The search edit sits exactly over the partner box and starts hidden. StartPartnerSearch and
  // EndPartnerSearch swap which of the two is shown.
  c.search = &shell::LimitToField(f.AddEdit("编辑框1", "", 148, 150, 172, 22), FinancialDocumentFields(), "单位名称");
  c.search->SetVisible(false);
  c.found = &f.AddListBox("列表框1", 148, 172, 188, 184);
  c.found->SetVisible(false);
  // The fund pair and the balance pair share one place. ShowPanels shows the fund pair only for
  // 收货款 and 付货款, and the balance pair only for 借款报销, so the two never show together.
  c.fundLabel = label("标签12", "资金类型", 332, 130);
  c.fund = &f.AddComboBox("组合框6", 332, 150, 88, 22, forms::ComboStyle::DropDownList);
  for (const auto& item : FundTypeItems()) c.fund->AddItem(item);
  c.balanceLabel = label("标签4", "资金平衡", 332, 130);
  c.balance = &f.AddComboBox("资金平衡框", 332, 150, 88, 22, forms::ComboStyle::DropDownList);
  for (const auto& item : BalanceChoiceItems()) c.balance->AddItem(item);
  c.bankLabel = label("标签13", "银行账号", 424, 130);
  // The bank account and the expense item are 明细科目 of the voucher lines.
  c.bank = &shell::LimitToField(f.AddComboBox("银行账号框", 424, 150, 116, 22), vouchers::VoucherLineFields(), "明细科目");
  c.expenseLabel = label("标签5", "抵作费用金额", 546, 130, 90);
  c.expense = &forms::SetField(f.AddEdit("费用金额框", "", 546, 150, 80, 22), text::FieldKind::Amount("抵作费用金额"));
  c.expenseUnit = label("标签15", "元", 628, 152, 20);
  c.expenseItemLabel = label("标签3", "*费用科目", 652, 130, 100);
  c.expenseItem =
      &shell::LimitToField(f.AddComboBox("费用明细科目框", 652, 150, 124, 22), vouchers::VoucherLineFields(), "明细科目");

  forms::EditOptions multi;
  multi.multiLine = true;
  c.reconciliation = &forms::SetField(f.AddEdit("对账信息框", "", 16, 196, 768, 232, multi), text::FieldKind::Memo("对账信息"));

  // 外形框4: signatures and notes.
  f.AddGroupBox("外形框4", "", 16, 432, 768, 80);
  // Each edit and combo gets a label to its left, 40 wide for edits and 76 for combos, named after
  // its box with 标签 appended.
  auto edit = [&](const char* name, const char* caption, int x, int y, int w) {
    label((std::string(name) + "标签").c_str(), caption, x, y + 2, 40);
    return &f.AddEdit(name, "", x + 40, y, w, 22);
  };
  auto combo = [&](const char* name, const char* caption, int x, int y, int w) {
    label((std::string(name) + "标签").c_str(), caption, x, y + 2, 76);
    return &f.AddComboBox(name, x + 76, y, w, 22);
  };
  // The purpose is the summary of the document's voucher lines.
  c.purpose = &shell::LimitToField(*edit("用途框", "用途", 24, 442, 150), vouchers::VoucherLineFields(), "摘要");
  c.remark = &forms::SetField(*edit("备注框", "备注", 222, 442, 150), text::FieldKind::Text("备注", 60));
  c.department = &forms::SetField(*edit("部门框", "部门", 420, 442, 110), text::FieldKind::Text("部门", 40));
  c.attachments = &forms::SetField(*edit("附件框", "附件", 578, 442, 60), text::FieldKind::WholeNumber("附件", 0, 9999));
  // The signatures go into the voucher lines' signature fields.
  c.accountant = &shell::LimitToField(*combo("会计框", "会计（主管）", 24, 476, 80), vouchers::VoucherLineFields(), "会计主管");
  c.cashier = &shell::LimitToField(*combo("出纳框", "出纳", 190, 476, 80), vouchers::VoucherLineFields(), "出纳");
  c.auditor = &shell::LimitToField(*combo("审核框", "审核(证明)", 356, 476, 80), vouchers::VoucherLineFields(), "审核");
  c.handler = &forms::SetField(*combo("经手框", "经手员工", 522, 476, 80), text::FieldKind::Text("经手员工", 20));
  c.preparer = &shell::LimitToField(*edit("制单人框", "制单人", 680, 476, 60), StatementLineFields(), "制单人");
  // Moved two pixels right of where the helper placed it, and narrowed to 58.
  c.preparer->Move(722, 476, 58, 22);

  c.issue = &f.AddButton("按钮2", "开单", 464, 517, 76, 24);
  c.print = &f.AddButton("按钮5", "打印", 545, 517, 76, 24);
  c.printSetup = &f.AddButton("按钮1", "打印设置", 626, 517, 76, 24);
  // The save button reads 制作凭证 whenever vouchers are made, and 保存 in statements mode (makeVouchers
  // 0).
  c.save = &f.AddButton("按钮4", ctx.makeVouchers != 0 ? "制作凭证" : "保存", 708, 517, 76, 24);

  // Skin with the background of skin\bl.ini. The window's one click
  // routine does nothing: its extra caption button changes nothing.
  ApplySkin(DocumentsLook());
  Skin().SetClickHandler([](win::Hwnd, int, uikit::SkinControl*, uikit::ControlKind) {});

  // The numbering switch, the currency unit, the operator and today.
  c.manual->SetChecked(ReadManualNumbering(ctx.settingsPassword));
  c.number->SetReadOnly(!c.manual->Checked());
  c.manual->OnChange = [this] { m_controls->number->SetReadOnly(!m_controls->manual->Checked()); };
  c.unitLabel->SetText(ReadCurrencyUnit(ctx.settingsPassword));
  c.preparer->SetText(ctx.books.operatorName);
  // Today fills both the date picker and the three boxes, so they agree at the start.
  const text::DateParts today = text::DateFromSerial(text::Today());
  c.date->SetValue({today.year, today.month, today.day});
  c.year->SetText(text::IntToText(today.year));
  c.month->SetText(text::IntToText(today.month));
  c.day->SetText(text::IntToText(today.day));

  // Personnel names for the signature boxes.
  const PartnerNames people = LoadPersonnelNames(m_launch.personnelFolder, ctx.books.databasePassword);
  if (!people) Tell(h, shell::Outcome::Failure(people.error, shell::ErrorIcon));
  for (const auto& person : people.names)
    for (forms::ComboBox* box : {c.handler, c.accountant, c.cashier, c.auditor}) box->AddItem(person.name);

  c.type->SetTooltip("这是操作的第一步，选择其中某一项");
  c.issue->SetTooltip("在选择和填列全部数据后进行操作");
  c.number->SetTooltip("系统自动填写不能手动填写");

  c.type->OnSelect = [this] { ApplyDocumentType(m_controls->type->ListIndex()); };
  // The combo's index is 0-based and m_partners rows are 1-based: picking the third item looks up
  // row 3. No selection (-1) gives 0, which LookUpPartner ignores.
  c.partner->OnSelect = [this] { LookUpPartner(m_controls->partner->ListIndex() + 1); };
  // Selecting an item leaves the text equal to pickedPartner, so the data LookUpPartner filled in
  // survives this handler whichever order the select and change events come in. Any other text
  // drops that data.
  c.partner->OnChange = [this] {
    Controls& k = *m_controls;
    if (k.partner->Text() == k.pickedPartner) return;
    // A typed partner has no number, last document or open amount.
    k.partnerPicked = false;
    k.partnerCode.clear();
    k.lastNumber.clear();
    k.lastAmount.clear();
  };
  // A double-click opens the search without its list; Enter, set up below, opens it with the list.
  c.partner->OnDoubleClick = [this] { StartPartnerSearch(false); };
  c.type->OnClick = [this] { EndPartnerSearch(); };
  c.search->OnChange = [this] { FilterPartnerList(); };
  // Enter in the search moves focus into the match list on its first item. With no matches, focus
  // stays in the search.
  c.search->OnEnter = [this] {
    Controls& k = *m_controls;
    if (k.found->ItemCount() == 0) return;
    k.found->SetVisible(true);
    k.found->SetFocus();
    k.found->SetListIndex(0);
  };
  c.search->OnDoubleClick = [this] { EndPartnerSearch(); };
  c.found->OnDoubleClick = [this] { PickPartnerFromList(); };
  c.fund->OnSelect = [this] { ApplyFundType(m_controls->fund->ListIndex()); };
  // Skipped while ApplyDocumentType clears the choice, which would otherwise be reported as 请选择类型.
  c.balance->OnSelect = [this] {
    if (!m_controls->resetting) ApplyFundBalanceChoice(m_controls->balance->ListIndex());
  };
  // Enter moves on: from the type to the amount, from the partner box into
  // the search with its list, from the found list to the partner picked.
  OnEnterKey(*c.type, [this] { m_controls->amount->SetFocus(); });
  OnEnterKey(*c.partner, [this] { StartPartnerSearch(true); });
  OnEnterKey(*c.found, [this] { PickPartnerFromList(); });
  // The search and its list close, picking nothing, on Esc (back to the
  // partner box) and on Tab (before the focus moves on).
  const auto closeSearch = [this](forms::LeavingKey key) {
    EndPartnerSearch();
    if (key == forms::LeavingKey::Escape) m_controls->partner->SetFocus();
  };
  forms::CloseOnLeavingKeys(*c.search, closeSearch);
  forms::CloseOnLeavingKeys(*c.found, closeSearch);
  c.date->OnChange = [this] { ApplyPickedDate(); };
  // The date box follows the 年, 月 and 日 boxes once they read as a date by
  // their rules (a year 1900..9999, a month, a day of that month); what is
  // typed there stays as typed, the date box never writes back into them.
  auto followBoxes = [this] {
    Controls& k = *m_controls;
    const text::NumberReading y = text::ReadYear(k.year->Text()), m = text::ReadMonth(k.month->Text());
    if (!y.ok || !m.ok) return;
    const text::NumberReading d =
        text::ReadDay(k.day->Text(), static_cast<int>(y.value), static_cast<int>(m.value));
    if (!d.ok) return;
    const forms::Date wanted{static_cast<int>(y.value), static_cast<int>(m.value), static_cast<int>(d.value)};
    const forms::Date now = k.date->Value();
    // Nothing changes when the picker already shows this date, so a change echoed back from
    // ApplyPickedDate stops here.
    if (now.year == wanted.year && now.month == wanted.month && now.day == wanted.day) return;
    // The flag keeps ApplyPickedDate from writing the date back to the boxes. Without it, typing
    // 02 into the month would be rewritten to 2 as soon as the picker changed.
    m_followingBoxes = true;
    k.date->SetValue(wanted);
    m_followingBoxes = false;
  };
  for (forms::Edit* box : {c.year, c.month, c.day}) box->OnChange = followBoxes;
  c.issue->OnClick = [this] { IssueClicked(); };
  c.save->OnClick = [this] { SaveClicked(); };
  c.print->OnClick = [this] { PrintClicked(); };

  // The live form over the reconciliation text (which it prints).
  c.reconciliation->SetVisible(false);
  // The viewer takes the hidden text box's rectangle. The text box still holds the reconciliation
  // text that Entry reads and the form prints.
  c.viewer = std::make_unique<report::ReportViewer>(h, 16, 196, 768, 232);
  // The viewer is stopped as the form starts to go, before the window it draws in is destroyed.
  f.OnDestroying = [this] {
    if (m_controls->viewer) m_controls->viewer->Stop();
  };
  // No type is chosen yet, so every panel is hidden and the first form is built from an entry with
  // no type.
  ShowPanels(-1);
  RefreshSlip();

  // Warnings: the year's table and the unit's voucher table.
  if (!fs::FileExists(YearDocumentTablePath(ctx.documentsFolder, c.year->Text())))
    Tell(h, shell::Outcome::Failure("数据库尚未建立1"));
  if (!fs::FileExists(ctx.books.VoucherTablePath())) Tell(h, shell::Outcome::Failure("数据库尚未建立2"));
  Skin().RedrawControls();
}

DocumentsWindow::~DocumentsWindow() {
  // The window goes before the controls and the viewer it holds.
  if (IsOpen()) win::DestroyWindow(Handle());
}

// index is the type list position; a separator or -1 gives None and hides every panel. The bank
// pair also depends on the fund choice: it shows only for a fund index above 0 (not 现金), so -1
// hides it too.
void DocumentsWindow::ShowPanels(int index) {
  Controls& c = *m_controls;
  const DocumentType type = TypeOfIndex(index);
  const bool any = type != DocumentType::None;
  const bool fund = type == DocumentType::GoodsReceipt || type == DocumentType::GoodsPayment;
  const bool loan = type == DocumentType::LoanSettlement;
  for (forms::Control* x : std::initializer_list<forms::Control*>{c.amountLabel, c.amount, c.unitLabel, c.partnerLabel,
                                                                  c.partner})
    x->SetVisible(any);
  for (forms::Control* x : std::initializer_list<forms::Control*>{c.fundLabel, c.fund}) x->SetVisible(fund);
  for (forms::Control* x : std::initializer_list<forms::Control*>{c.balanceLabel, c.balance}) x->SetVisible(loan);
  for (forms::Control* x : std::initializer_list<forms::Control*>{c.expenseLabel, c.expense, c.expenseUnit,
                                                                  c.expenseItemLabel, c.expenseItem})
    x->SetVisible(loan);
  const bool bank = fund && c.fund->ListIndex() > 0;
  c.bankLabel->SetVisible(bank);
  c.bank->SetVisible(bank);
}

// Every type change starts a fresh document. The boxes, choices and hidden holders are emptied and
// the save button is re-enabled before the type's own captions and lists are set.
void DocumentsWindow::ApplyDocumentType(int index) {
  Controls& c = *m_controls;
  for (forms::Control* box : std::initializer_list<forms::Control*>{c.number, c.amount, c.partner, c.expense,
                                                                    c.expenseItem, c.reconciliation, c.handler,
                                                                    c.purpose})
    box->SetText("");
  // resetting stays set across both list-index resets. If they raise their select handlers, the
  // balance handler stays silent and ApplyFundType returns before reloading bank accounts.
  c.resetting = true;
  c.balance->SetListIndex(-1);
  c.fund->SetListIndex(-1);  // the shown choice goes with its value
  c.bank->SetText("");
  c.resetting = false;
  // With no receipt text standing, SaveClicked has no basis to compare against and so does not
  // refuse.
  c.textBasis.clear();
  c.fundText.clear();
  c.partnerCode.clear();
  c.lastNumber.clear();
  c.lastAmount.clear();
  c.runningBalance.clear();
  c.pickedPartner.clear();
  c.partnerPicked = false;
  c.save->SetEnabled(true);
  const DocumentType type = TypeOfIndex(index);
  // A separator item also ends here, leaving all panels hidden.
  if (type == DocumentType::None) {
    ShowPanels(-1);
    Tell(Handle(), shell::Outcome::Failure("请选择类型名称"));
    return;
  }
  const DocumentTypeInfo& info = *TypeInfo(type);
  ShowPanels(index);
  c.title->SetText(info.title);
  c.partnerLabel->SetText(info.partnerLabel);
  c.amountLabel->SetText(info.amountLabel);
  // Replaces the starred caption the expense item label had at the start.
  if (type == DocumentType::OtherIncome || type == DocumentType::LoanSettlement) c.expenseItemLabel->SetText("费用科目");

  const DocumentsContext& ctx = m_launch.context;
  // Customer, supplier and loan-person lists load only in statements mode (makeVouchers 0).
  // Otherwise listed stays an ok, empty list, so the partner box starts empty.
  const bool statements = ctx.makeVouchers == 0;
  PartnerNames listed;
  listed.ok = true;  // the types without a partner list
  switch (type) {
    case DocumentType::GoodsReceipt:
      if (statements)
        listed = LoadPartnerNames(fs::JoinPath(ctx.customerFolder, shell::CustomerTableName), ctx.books.databasePassword);
      break;
    case DocumentType::GoodsPayment:
      if (statements)
        listed = LoadPartnerNames(fs::JoinPath(ctx.supplierFolder, shell::SupplierTableName), ctx.books.databasePassword);
      break;
    case DocumentType::StaffLoan:
    case DocumentType::LoanSettlement:
      if (statements)
        listed =
            LoadPartnerNames(fs::JoinPath(ctx.supplierFolder, shell::LoanPersonTableName), ctx.books.databasePassword);
      break;
    case DocumentType::OtherIncome:
      listed = LoadPersonnelNames(m_launch.personnelFolder, ctx.books.databasePassword);
      break;
    case DocumentType::Withdrawal:
    case DocumentType::Deposit:
      listed = AsPartners(LoadBankAccounts(ctx.books));
      break;
    case DocumentType::Expense:
      listed = AsPartners(LoadExpenseItems(ctx.books));
      break;
    case DocumentType::None:
      break;
  }
  // The list is replaced even on failure, so the box never keeps the previous type's names.
  if (!listed) Tell(Handle(), shell::Outcome::Failure(listed.error, shell::ErrorIcon));
  // m_partners keeps the combo's order, so combo index i is row i + 1 here.
  m_partners = std::move(listed.names);
  c.partner->Clear();
  for (const auto& p : m_partners) c.partner->AddItem(p.name);
  if (type == DocumentType::LoanSettlement) {
    c.expenseItem->Clear();
    const DetailNames items = LoadExpenseItems(ctx.books);
    if (!items) Tell(Handle(), shell::Outcome::Failure(items.error, shell::ErrorIcon));
    for (const auto& e : items.names) c.expenseItem->AddItem(e);
  }
  RefreshSlip();
}

// row is 1-based into m_partners; an out-of-range row changes nothing. 其他收入 takes the personnel
// name's shortcut as its partner code. Types without a partner table (the bank and expense types)
// keep only the picked name.
void DocumentsWindow::LookUpPartner(int row) {
  Controls& c = *m_controls;
  if (row < 1 || row > static_cast<int>(m_partners.size())) return;
  c.pickedPartner = m_partners[static_cast<std::size_t>(row - 1)].name;
  c.partnerPicked = true;
  const DocumentsContext& ctx = m_launch.context;
  const DocumentType type = TypeOfIndex(c.type->ListIndex());
  std::string table;
  if (type == DocumentType::GoodsReceipt) table = fs::JoinPath(ctx.customerFolder, shell::CustomerTableName);
  else if (type == DocumentType::GoodsPayment) table = fs::JoinPath(ctx.supplierFolder, shell::SupplierTableName);
  else if (type == DocumentType::StaffLoan || type == DocumentType::LoanSettlement)
    table = fs::JoinPath(ctx.supplierFolder, shell::LoanPersonTableName);
  if (type == DocumentType::OtherIncome) {
    c.partnerCode = m_partners[static_cast<std::size_t>(row - 1)].shortcut;
    return;
  }
  if (table.empty()) return;
  // The same row number selects the record read from the partner table. A read failure is
  // reported, and only a found record fills in the code, last number and open amount.
  const PartnerRecord r = ReadPartnerRecord(table, ctx.books.databasePassword, row);
  if (!r) Tell(Handle(), shell::Outcome::Failure(r.error, shell::ErrorIcon));
  if (!r.found) return;
  c.partnerCode = r.code;
  c.lastNumber = r.lastNumber;
  c.lastAmount = r.openAmount;
}

void DocumentsWindow::StartPartnerSearch(bool showList) {
  Controls& c = *m_controls;
  c.search->SetText("");
  c.search->SetVisible(true);
  c.partner->SetVisible(false);
  c.search->SetFocus();
  if (showList) c.found->SetVisible(true);
}

// An empty search changes nothing. Otherwise the list is rebuilt from the matches and the partner
// code is cleared. Only 收货款 and 付货款 fill the list, so for other types it shows empty.
void DocumentsWindow::FilterPartnerList() {
  Controls& c = *m_controls;
  const std::string typed = c.search->Text();
  if (typed.empty()) return;
  c.found->SetVisible(true);
  c.found->Clear();
  c.foundRows.clear();
  c.partnerCode.clear();
  const DocumentType type = TypeOfName(c.type->Text());
  if (type != DocumentType::GoodsReceipt && type != DocumentType::GoodsPayment) return;
  for (int row : FilterPartnerRows(m_partners, typed)) {
    c.found->AddItem(m_partners[static_cast<std::size_t>(row - 1)].name);
    c.foundRows.push_back(row);
  }
}

// The index is read before EndPartnerSearch hides the list. pickedPartner is set before the
// partner box's text, so the box's change handler keeps the lookup's data instead of clearing it.
void DocumentsWindow::PickPartnerFromList() {
  Controls& c = *m_controls;
  const int index = c.found->ListIndex();
  EndPartnerSearch();
  if (index < 0 || index >= static_cast<int>(c.foundRows.size())) return;
  const std::string name = c.found->Item(index);
  if (name.empty()) return;
  const int row = c.foundRows[static_cast<std::size_t>(index)];
  c.pickedPartner = name;
  c.partner->SetText(name);
  LookUpPartner(row);
}

void DocumentsWindow::EndPartnerSearch() {
  Controls& c = *m_controls;
  c.found->SetVisible(false);
  c.search->SetVisible(false);
  c.partner->SetVisible(true);
}

// The fund text follows the choice (empty for -1), and ShowPanels re-runs so the bank pair tracks
// it. While resetting, or with the bank pair hidden, no accounts are loaded.
void DocumentsWindow::ApplyFundType(int index) {
  Controls& c = *m_controls;
  c.fundText = index >= 0 ? c.fund->Item(index) : std::string();
  ShowPanels(c.type->ListIndex());
  if (c.resetting || !c.bank->Visible()) return;
  // The bank accounts as the unit's chart holds them now, listed once.
  const std::string keep = c.bank->Text();
  c.bank->Clear();
  const DetailNames banks = LoadBankAccounts(m_launch.context.books);
  if (!banks) Tell(Handle(), shell::Outcome::Failure(banks.error, shell::ErrorIcon));
  for (const auto& b : banks.names)
    c.bank->AddItem(b);
  c.bank->SetText(keep);
}

// For 借款报销 the captions follow the balance choice: 有应退回款 (index 0) makes the amount 收回现金数, and
// 还应付给 (1) makes it 退给现金数. These captions feed AmountRefusal in both issue and save.
void DocumentsWindow::ApplyFundBalanceChoice(int index) {
  Controls& c = *m_controls;
  if (index < 0) {
    Tell(Handle(), shell::Outcome::Failure("请选择类型"));
    return;
  }
  c.partnerLabel->SetText("原借款人");
  c.expenseLabel->SetText("票据总额");
  c.amountLabel->SetText(index == ReturnsCash ? "收回现金数" : "退给现金数");
}

// Only boxes that differ are written. The boxes' change handler then finds the picker already at
// that date and ends at once.
void DocumentsWindow::ApplyPickedDate() {
  if (m_followingBoxes) return;  // the date box follows the boxes, not the other way round
  Controls& c = *m_controls;
  const forms::Date d = c.date->Value();
  const std::string y = text::IntToText(d.year), m = text::IntToText(d.month), dd = text::IntToText(d.day);
  if (c.year->Text() != y) c.year->SetText(y);
  if (c.month->Text() != m) c.month->SetText(m);
  if (c.day->Text() != dd) c.day->SetText(dd);
}

// A snapshot of every box and hidden holder. Issue, save and the printed form all work from such a
// copy, never from the controls directly.
DocumentEntry DocumentsWindow::Entry() const {
  const Controls& c = *m_controls;
  DocumentEntry e;
  e.typeIndex = c.type->ListIndex();
  e.typeText = c.type->Text();
  e.number = c.number->Text();
  e.year = c.year->Text();
  e.month = c.month->Text();
  e.day = c.day->Text();
  const forms::Date d = c.date->Value();
  e.date = text::DateSerial({d.year, d.month, d.day});
  e.amount = c.amount->Text();
  e.expenseAmount = c.expense->Text();
  e.lastAmount = c.lastAmount;
  e.lastNumber = c.lastNumber;
  e.partner = c.partner->Text();
  e.partnerCode = c.partnerCode;
  e.partnerPicked = c.partnerPicked;
  e.bank = c.bank->Text();
  e.expenseDetail = c.expenseItem->Text();
  e.fundType = c.fund->ListIndex();
  e.fundText = c.fundText;
  e.balanceChoice = c.balance->ListIndex();
  e.reconciliation = c.reconciliation->Text();
  e.runningBalance = c.runningBalance;
  e.accountant = c.accountant->Text();
  e.cashier = c.cashier->Text();
  e.auditor = c.auditor->Text();
  e.handler = c.handler->Text();
  e.preparer = c.preparer->Text();
  e.purpose = c.purpose->Text();
  e.remark = c.remark->Text();
  e.department = c.department->Text();
  e.attachments = c.attachments->Text();
  return e;
}

// Sets a control's text by its form name; a name the form does not have is ignored.
void DocumentsWindow::SetBox(const std::string& name, const std::string& text) {
  forms::Control* control = Form().Find(name);
  if (control) control->SetText(text);
}

// Only a combo box of that name is set; any other kind of control, or no control, is ignored.
void DocumentsWindow::Choose(const std::string& name, int index) {
  if (auto* combo = Form().Get<forms::ComboBox>(name)) combo->SetListIndex(index);
}

bool DocumentsWindow::ManualNumbering() const { return m_controls->manual->Checked(); }

// Refuses first on the amounts, under the captions the boxes currently show. It then counts the
// day's documents in the year table named by the year box.
void DocumentsWindow::IssueClicked() {
  Controls& c = *m_controls;
  DocumentEntry e = Entry();
  if (const std::string refused = AmountRefusal(e, c.amountLabel->Text(), c.expenseLabel->Text()); !refused.empty())
    return Tell(Handle(), shell::Outcome::Failure(refused, shell::ErrorIcon));
  const DocumentSerial serial = NextDocumentSerial(YearDocumentTablePath(m_launch.context.documentsFolder, e.year),
                                                   m_launch.context.books.databasePassword, e.date);
  // The number counts the day's documents: a year table that does not open
  // gives none (numbering by hand needs no count).
  if (!serial && !c.manual->Checked()) return Tell(Handle(), shell::Outcome::Failure(serial.error, shell::ErrorIcon));
  // IssueDocument fills in e: the number, the partner code and, when it writes the receipt text,
  // that text and the running balance. The boxes are then set from e.
  const IssueOutcome out = IssueDocument(e, c.manual->Checked(), serial.serial);
  if (!out) {
    Tell(Handle(), out);
    return;
  }
  if (out.textWritten) {
    c.reconciliation->SetText(e.reconciliation);
    c.runningBalance = e.runningBalance;
    // The basis records what the text was composed from, so a later save refuses if the amounts,
    // partner or fund have changed.
    c.textBasis = ReceiptTextBasis(e);
  }
  c.partnerCode = e.partnerCode;
  c.number->SetText(e.number);
  Tell(Handle(), shell::Outcome::Success(out.message));
  RefreshSlip();
}

// For 借款报销 the settlement text is recomposed on every refresh and stored with its basis. A new
// report replaces the shown one only when it builds. A failed build keeps the old form, and is
// reported only while no form has ever been built.
void DocumentsWindow::RefreshSlip() {
  Controls& c = *m_controls;
  DocumentEntry e = Entry();
  if (TypeOfName(e.typeText) == DocumentType::LoanSettlement) {
    // The settlement text the form prints becomes the document's own.
    ApplyLoanSettlementSlipText(e);
    c.reconciliation->SetText(e.reconciliation);
    c.runningBalance = e.runningBalance;
    c.textBasis = ReceiptTextBasis(e);
  }
  auto fresh = std::make_shared<report::Report>();
  if (const Status built = BuildSlipReport(*fresh, e, m_launch.context.books.organizationName); !built) {
    if (!m_report) Tell(Handle(), shell::Outcome::Failure("单据模板无法载入：" + built.error, shell::ErrorIcon));
    return;
  }
  m_report = fresh;
  if (c.viewer) {
    c.viewer->Attach(m_report);
    c.viewer->Start();
  }
}

void DocumentsWindow::PrintClicked() { PreviewWindow(); }

// Refreshes first so the preview matches the boxes. Returns no window when no form could be built.
win::Hwnd DocumentsWindow::PreviewWindow() {
  RefreshSlip();
  return m_report ? report::PrintPreview(*m_report, false) : win::Hwnd{};
}

// The order matters: the amount check, then the text basis check, then the save with the button
// disabled. All of the result's messages are shown in order; when the backup failed, the last one
// goes to the skinned Say instead.
void DocumentsWindow::SaveClicked() {
  Controls& c = *m_controls;
  if (!c.save->Enabled()) return;
  const DocumentEntry entry = Entry();
  if (const std::string refused = AmountRefusal(entry, c.amountLabel->Text(), c.expenseLabel->Text());
      !refused.empty())
    return Tell(Handle(), shell::Outcome::Failure(refused, shell::ErrorIcon));
  // The receipt text (and the balance in it) must tell the amounts saved.
  if (!c.textBasis.empty() && ReceiptTextBasis(entry) != c.textBasis)
    return Tell(Handle(), shell::Outcome::Failure("开单后金额、单位或资金情况已改动，单据文字与之不符，请重新开单后再保存",
                                                  QuestionIcon));
  c.save->SetEnabled(false);  // a second click while saving writes nothing
  const SaveResult r = SaveDocument(m_launch.context, entry);
  c.save->SetEnabled(true);
  for (std::size_t i = 0; i < r.messages.size(); ++i) {
    // A failed backup closes with the skinned "保存失败".
    if (r.backupFailed && i + 1 == r.messages.size()) Say(r.messages[i]);
    else Tell(Handle(), r.messages[i]);
  }
}

void OpenDocumentsWindow(const DocumentsLaunch& launch) {
  // Open builds the window only when none exists, and the window is shown only if it is open.
  DocumentsWindow& window = OpenWindow().Open([&] { return std::make_unique<DocumentsWindow>(launch); });
  if (window.IsOpen()) window.Form().Show();
}

void CloseDocumentsWindow() { OpenWindow().Close(); }

}  // namespace yj::documents

#include "shell/session/login_context.h"

namespace yj::documents {

// makeVouchers is fixed at 1 here, so a window launched this way makes vouchers: its save button
// reads 制作凭证 and no customer, supplier or loan list loads. The customer and personnel folders fall
// back to khk and rsk in the program folder when the login gives none; the supplier folder is
// always gyk there.
DocumentsLaunch DocumentsLaunchFrom(const shell::LoginContext& login) {
  DocumentsLaunch l;
  l.context.documentsFolder = fs::InProgramFolder(DocumentsFolderName);
  l.context.customerFolder = login.customerFolder.empty() ? fs::InProgramFolder("khk") : login.customerFolder;
  l.context.supplierFolder = fs::InProgramFolder("gyk");
  l.context.statementFolder = fs::InProgramFolder(StatementFolderName);
  l.context.books = shell::UnitBooksFromLogin(login);
  l.context.settingsPassword = login.passwords.SettingsPassword();
  l.context.makeVouchers = 1;
  l.personnelFolder = login.personnelFolder.empty() ? fs::InProgramFolder("rsk") : login.personnelFolder;
  return l;
}

}  // namespace yj::documents
