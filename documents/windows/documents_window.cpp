// The financial documents window. See documents_window.h.
#include "documents/windows/documents_window.h"

#include <functional>

#include "documents/document_issue.h"
#include "documents/document_save.h"
#include "documents/document_slip.h"
#include "documents/document_tables.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/fs/fs.h"
#include "platform/report/report_model.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/single_window.h"
#include "uikit/shown_record.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/voucher_table.h"

namespace yj::documents {

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 566;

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
  const win::WindowProc previous = win::GetWindowProc(control.Handle());
  win::SetWindowProc(control.Handle(), [previous, action = std::move(action)](win::Hwnd h, win::UINT m, win::WPARAM w,
                                                                             win::LPARAM l) -> win::LRESULT {
    if (m == win::WM_KEYDOWN && w == win::VK_RETURN) {
      action();
      return 0;
    }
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
  if (!details) return PartnerNames::Failed(details.error());
  std::vector<PartnerName> out;
  for (const std::string& name : *details) out.push_back({name, ""});
  return PartnerNames::Ok(std::move(out));
}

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
  bool partnerPicked = false;
  // What the receipt text was composed from and the date its number was
  // made for; the save refuses a document whose boxes have changed since.
  IssuedBasis issued;
  bool resetting = false;  // the type change empties the boxes: no handler speaks
};

namespace {

// The type, the date and the number; the amount, partner, fund, bank and
// expense panels in 外形框1 (shown by the type). Every label shows the
// window's picture behind it.
void PlaceHeaderAndPanels(forms::Form& f, DocumentsWindow::Controls& c) {
  using enum shell::EntryKind;
  constexpr shell::EntryFlag Clear = shell::EntryFlag::Transparent;
  constexpr shell::EntryFlag Hidden = shell::EntryFlag::Hidden;
  using text::FieldKind;
  const auto& documentFields = FinancialDocumentFields();
  const auto& lineFields = vouchers::VoucherLineFields();
  shell::PlaceControls(f, {
      {Label, "标签40", "财务管理单据", 285, 36, 224, 28, {}, &c.title, Clear},
      {Label, "标签1", "*单据类别", 16, 78, 64, 18, {}, {}, Clear},
      {DropDownList, "单据类型选择框", "", 16, 97, 120, 22, {}, &c.type},
      {Edit, "年编辑框", "", 288, 80, 48, 22, FieldKind::Year("年"), &c.year},
      {Label, "标签年", "年", 338, 82, 16, 18, {}, {}, Clear},
      {Edit, "月编辑框", "", 360, 80, 32, 22, FieldKind::Month("月"), &c.month},
      {Label, "标签月", "月", 394, 82, 16, 18, {}, {}, Clear},
      {Edit, "日编辑框", "", 416, 80, 32, 22, FieldKind::Day("日"), &c.day},
      {Label, "标签日", "日", 450, 82, 16, 18, {}, {}, Clear},
      {DatePicker, "日期框", "", 470, 80, 120, 22, {}, &c.date},
      {CheckBox, "手工编号框", "手工编号", 632, 76, 152, 18, {}, &c.manual},
      {Label, "标签16", "NO：", 620, 98, 34, 18, {}, {}, Clear},
      {Edit, "单据编号框", "", 654, 96, 128, 22,
       shell::TextFieldKind(documentFields, "单据号", text::FieldKindId::KeyText), &c.number},
      {GroupBox, "外形框1", "", 16, 120, 768, 72},
      {Label, "标签10", "金额", 24, 130, 64, 18, {}, &c.amountLabel, Clear},
      {Edit, "实际发生金额", "", 24, 150, 90, 22, FieldKind::Amount("金额"), &c.amount},
      {Label, "标签14", "元", 116, 152, 24, 18, {}, &c.unitLabel, Clear},
      {Label, "标签2", "*单位名称", 148, 130, 100, 18, {}, &c.partnerLabel, Clear},
      {ComboBox, "单位名称框", "", 148, 150, 172, 22,
       shell::TextFieldKind(documentFields, "单位名称", text::FieldKindId::KeyText), &c.partner},
      // The partner search over the partner box and its list.
      {Edit, "编辑框1", "", 148, 150, 172, 22, shell::TextFieldKind(documentFields, "单位名称"), &c.search, Hidden},
      {ListBox, "列表框1", "", 148, 172, 188, 184, {}, &c.found, Hidden},
      {Label, "标签12", "资金类型", 332, 130, 64, 18, {}, &c.fundLabel, Clear},
      {DropDownList, "组合框6", "", 332, 150, 88, 22, {}, &c.fund},
      {Label, "标签4", "资金平衡", 332, 130, 64, 18, {}, &c.balanceLabel, Clear},
      {DropDownList, "资金平衡框", "", 332, 150, 88, 22, {}, &c.balance},
      // The bank account and the expense item are 明细科目 of the voucher lines.
      {Label, "标签13", "银行账号", 424, 130, 64, 18, {}, &c.bankLabel, Clear},
      {ComboBox, "银行账号框", "", 424, 150, 116, 22, shell::TextFieldKind(lineFields, "明细科目"), &c.bank},
      {Label, "标签5", "抵作费用金额", 546, 130, 90, 18, {}, &c.expenseLabel, Clear},
      {Edit, "费用金额框", "", 546, 150, 80, 22, FieldKind::Amount("抵作费用金额"), &c.expense},
      {Label, "标签15", "元", 628, 152, 20, 18, {}, &c.expenseUnit, Clear},
      {Label, "标签3", "*费用科目", 652, 130, 100, 18, {}, &c.expenseItemLabel, Clear},
      {ComboBox, "费用明细科目框", "", 652, 150, 124, 22, shell::TextFieldKind(lineFields, "明细科目"), &c.expenseItem},
  });
}

// The reconciliation text (the live form stands over it), the signatures and
// notes in 外形框4 and the buttons; 按钮4 saves the statement, or makes the
// voucher in the vouchers mode.
void PlaceSignaturesAndButtons(forms::Form& f, DocumentsWindow::Controls& c, bool makeVouchers) {
  using enum shell::EntryKind;
  constexpr shell::EntryFlag Clear = shell::EntryFlag::Transparent;
  using text::FieldKind;
  const auto& lineFields = vouchers::VoucherLineFields();
  shell::PlaceControls(f, {
      {MultiLineEdit, "对账信息框", "", 16, 196, 768, 232, FieldKind::Memo("对账信息"), &c.reconciliation,
       shell::EntryFlag::Hidden},
      {GroupBox, "外形框4", "", 16, 432, 768, 80},
      // The purpose is the summary of the document's voucher lines.
      {Label, "用途框标签", "用途", 24, 444, 40, 18, {}, {}, Clear},
      {Edit, "用途框", "", 64, 442, 150, 22, shell::TextFieldKind(lineFields, "摘要"), &c.purpose},
      {Label, "备注框标签", "备注", 222, 444, 40, 18, {}, {}, Clear},
      {Edit, "备注框", "", 262, 442, 150, 22, FieldKind::Text("备注", 60), &c.remark},
      {Label, "部门框标签", "部门", 420, 444, 40, 18, {}, {}, Clear},
      {Edit, "部门框", "", 460, 442, 110, 22, FieldKind::Text("部门", 40), &c.department},
      {Label, "附件框标签", "附件", 578, 444, 40, 18, {}, {}, Clear},
      {Edit, "附件框", "", 618, 442, 60, 22, FieldKind::WholeNumber("附件", 0, 9999), &c.attachments},
      // The signatures go into the voucher lines' signature fields.
      {Label, "会计框标签", "会计（主管）", 24, 478, 76, 18, {}, {}, Clear},
      {ComboBox, "会计框", "", 100, 476, 80, 22, shell::TextFieldKind(lineFields, "会计主管"), &c.accountant},
      {Label, "出纳框标签", "出纳", 190, 478, 76, 18, {}, {}, Clear},
      {ComboBox, "出纳框", "", 266, 476, 80, 22, shell::TextFieldKind(lineFields, "出纳"), &c.cashier},
      {Label, "审核框标签", "审核(证明)", 356, 478, 76, 18, {}, {}, Clear},
      {ComboBox, "审核框", "", 432, 476, 80, 22, shell::TextFieldKind(lineFields, "审核"), &c.auditor},
      {Label, "经手框标签", "经手员工", 522, 478, 76, 18, {}, {}, Clear},
      {ComboBox, "经手框", "", 598, 476, 80, 22, FieldKind::Text("经手员工", 20), &c.handler},
      {Label, "制单人框标签", "制单人", 680, 478, 40, 18, {}, {}, Clear},
      {Edit, "制单人框", "", 722, 476, 58, 22, shell::TextFieldKind(StatementLineFields(), "制单人"), &c.preparer},
      {Button, "按钮2", "开单", 464, 517, 76, 24, {}, &c.issue},
      {Button, "按钮5", "打印", 545, 517, 76, 24, {}, &c.print},
      {Button, "按钮1", "打印设置", 626, 517, 76, 24, {}, &c.printSetup},
      {Button, "按钮4", makeVouchers ? "制作凭证" : "保存", 708, 517, 76, 24, {}, &c.save},
  });
}

// The title's big centred face and the fixed choices of the three lists.
void DressControls(DocumentsWindow::Controls& c) {
  c.title->SetAlignment(forms::TextAlign::Centre);
  forms::ControlFont big;
  big.sizePt = 16;
  big.bold = true;
  c.title->SetFont(big);
  for (const auto& item : DocumentTypeItems()) c.type->AddItem(item);
  for (const auto& item : FundTypeItems()) c.fund->AddItem(item);
  for (const auto& item : BalanceChoiceItems()) c.balance->AddItem(item);
}

}  // namespace

DocumentsWindow::DocumentsWindow(const DocumentsLaunch& launch)
    : shell::WindowFrame("财务单据窗", DocumentsWindowCaption, WindowWidth, WindowHeight, DocumentsStyle()),
      m_launch(launch),
      m_controls(std::make_unique<Controls>()),
      m_operatorFollower(m_launch.context.books.operatorName,
                         [this](const std::string& from, const std::string& to) { FollowOperatorRename(from, to); }) {
  win::MoveWindow(Handle(), 50, 50, WindowWidth, WindowHeight);
  PlaceHeaderAndPanels(Form(), *m_controls);
  PlaceSignaturesAndButtons(Form(), *m_controls, m_launch.context.makeVouchers != 0);
  DressControls(*m_controls);

  // Skin with the background of skin\bl.ini. The window's one click
  // routine does nothing: its extra caption button changes nothing.
  ApplySkin(DocumentsLook());
  Skin().SetClickHandler([](win::Hwnd, int, uikit::SkinControl*, uikit::ControlKind) {});

  ShowFirstData();
  WireEvents();
  WirePartnerSearch();
  OpenLiveForm();
  WarnOfMissingTables();
  Skin().RedrawControls();
  m_typeIndex = m_controls->type->ListIndex();
  DeclareShownDocument();
  MarkWorkKept();
  // The close button and 锁定 (WM_CLOSE) ask before typed work goes; 否
  // keeps the window open, and 锁定 then keeps the login.
  Form().OnMayClose = [this] { return MayDropWork(); };
}

// The numbering switch, the currency unit, the operator and today; the
// personnel names in the signature boxes; the tooltips.
void DocumentsWindow::ShowFirstData() {
  Controls& c = *m_controls;
  const DocumentsContext& ctx = m_launch.context;
  c.manual->SetChecked(ReadManualNumbering(ctx.settingsPassword));
  c.number->SetReadOnly(!c.manual->Checked());
  c.unitLabel->SetText(ReadCurrencyUnit(ctx.settingsPassword));
  c.preparer->SetText(ctx.books.operatorName);
  const text::DateParts today = text::DateFromSerial(text::Today());
  c.date->SetValue({today.year, today.month, today.day});
  c.year->SetText(text::IntToText(today.year));
  c.month->SetText(text::IntToText(today.month));
  c.day->SetText(text::IntToText(today.day));

  std::string peopleLeftOut;
  const PartnerNames people = LoadPersonnelNames(m_launch.personnelFolder, ctx.books.databasePassword, peopleLeftOut);
  if (!people) Tell(Handle(), shell::Outcome::Failure(people.error(), shell::ErrorIcon));
  else
    for (const auto& person : *people)
      for (forms::ComboBox* box : {c.handler, c.accountant, c.cashier, c.auditor}) box->AddItem(person.name);
  if (!peopleLeftOut.empty()) Tell(Handle(), shell::Outcome::Failure(peopleLeftOut, shell::WarningIcon));

  c.type->SetTooltip("这是操作的第一步，选择其中某一项");
  c.issue->SetTooltip("在选择和填列全部数据后进行操作");
  c.number->SetTooltip("系统自动填写不能手动填写");
}

// The operator logged in was renamed: the 制单人 box that shows his old
// name shows the new one (a name typed in its place stays), and so does
// the live form.
void DocumentsWindow::FollowOperatorRename(const std::string& oldName, const std::string& newName) {
  if (m_controls->preparer->Text() != oldName) return;
  m_controls->preparer->SetText(newName);
  RefreshSlip();
}

// The type, the partner, the fund and balance choices, the date boxes and
// the buttons.
void DocumentsWindow::WireEvents() {
  Controls& c = *m_controls;
  c.manual->OnChange = [this] { m_controls->number->SetReadOnly(!m_controls->manual->Checked()); };
  c.type->OnSelect = [this] { TypeChosen(); };
  c.partner->OnSelect = [this] { LookUpPartner(m_controls->partner->ListIndex() + 1); };
  c.partner->OnChange = [this] {
    Controls& k = *m_controls;
    if (k.partner->Text() == k.pickedPartner) return;
    // A typed partner has no number, last document or open amount.
    k.partnerPicked = false;
    k.partnerCode.clear();
    k.lastNumber.clear();
    k.lastAmount.clear();
  };
  c.fund->OnSelect = [this] { ApplyFundType(m_controls->fund->ListIndex()); };
  c.balance->OnSelect = [this] {
    if (!m_controls->resetting) ApplyFundBalanceChoice(m_controls->balance->ListIndex());
  };
  // Enter in the type moves on to the amount.
  OnEnterKey(*c.type, [this] { m_controls->amount->SetFocus(); });
  c.date->OnChange = [this] { ApplyPickedDate(); };
  for (forms::Edit* box : {c.year, c.month, c.day}) box->OnChange = [this] { FollowDateBoxes(); };
  c.issue->OnClick = [this] { IssueClicked(); };
  c.save->OnClick = [this] { SaveClicked(); };
  c.print->OnClick = [this] { PrintClicked(); };
}

// The partner search: a double click or Enter in the partner box opens the
// search with its list, a pick (double click, Enter) fills the partner box;
// the search and its list close, picking nothing, on Esc (back to the
// partner box) and on Tab (before the focus moves on), and on a click of
// the type.
void DocumentsWindow::WirePartnerSearch() {
  Controls& c = *m_controls;
  c.partner->OnDoubleClick = [this] { StartPartnerSearch(false); };
  c.type->OnClick = [this] { EndPartnerSearch(); };
  c.search->OnChange = [this] { FilterPartnerList(); };
  c.search->OnEnter = [this] {
    Controls& k = *m_controls;
    if (k.found->ItemCount() == 0) return;
    k.found->SetVisible(true);
    k.found->SetFocus();
    k.found->SetListIndex(0);
  };
  c.search->OnDoubleClick = [this] { EndPartnerSearch(); };
  c.found->OnDoubleClick = [this] { PickPartnerFromList(); };
  OnEnterKey(*c.partner, [this] { StartPartnerSearch(true); });
  OnEnterKey(*c.found, [this] { PickPartnerFromList(); });
  const auto closeSearch = [this](forms::LeavingKey key) {
    EndPartnerSearch();
    if (key == forms::LeavingKey::Escape) m_controls->partner->SetFocus();
  };
  forms::CloseOnLeavingKeys(*c.search, closeSearch);
  forms::CloseOnLeavingKeys(*c.found, closeSearch);
}

// The date box follows the 年, 月 and 日 boxes once they read as a date by
// their rules (a year 1900..9999, a month, a day of that month); what is
// typed there stays as typed, the date box never writes back into them.
void DocumentsWindow::FollowDateBoxes() {
  Controls& k = *m_controls;
  const text::NumberReading y = text::ReadYear(k.year->Text()), m = text::ReadMonth(k.month->Text());
  if (!y.ok || !m.ok) return;
  const text::NumberReading d = text::ReadDay(k.day->Text(), static_cast<int>(y.value), static_cast<int>(m.value));
  if (!d.ok) return;
  const forms::Date wanted{static_cast<int>(y.value), static_cast<int>(m.value), static_cast<int>(d.value)};
  const forms::Date now = k.date->Value();
  if (now.year == wanted.year && now.month == wanted.month && now.day == wanted.day) return;
  m_followingBoxes = true;
  k.date->SetValue(wanted);
  m_followingBoxes = false;
}

// The live form over the reconciliation text (which it prints).
void DocumentsWindow::OpenLiveForm() {
  m_controls->viewer = std::make_unique<report::ReportViewer>(Handle(), 16, 196, 768, 232);
  Form().OnDestroying = [this] {
    if (m_controls->viewer) m_controls->viewer->Stop();
  };
  ShowPanels(-1);
  RefreshSlip();
}

// Warnings: the year's table and the unit's voucher table.
void DocumentsWindow::WarnOfMissingTables() {
  const DocumentsContext& ctx = m_launch.context;
  // A look that fails is said with its reason, not as a table not made.
  const auto warn = [this](const fs::Look& look, const char* missing) {
    if (look.Failed()) Tell(Handle(), shell::Outcome::Failure(look.Why(), shell::ErrorIcon));
    if (look.NotThere()) Tell(Handle(), shell::Outcome::Failure(missing));
  };
  warn(fs::FileExists(YearDocumentTablePath(ctx.documentsFolder, m_controls->year->Text())), "数据库尚未建立1");
  warn(fs::FileExists(ctx.books.VoucherTablePath()), "数据库尚未建立2");
}

DocumentsWindow::~DocumentsWindow() {
  Form().OnMayClose = nullptr;
  // The window goes before the controls and the viewer it holds.
  if (IsOpen()) win::DestroyWindow(Handle());
}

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

std::vector<std::string> DocumentsWindow::TypedWork() const {
  const Controls& c = *m_controls;
  // What is typed or picked into the boxes; the choices of the fixed lists
  // (fund type, fund balance) are a click away and hold no work.
  std::vector<std::string> work;
  for (const forms::Control* box : std::initializer_list<const forms::Control*>{
           c.number, c.amount, c.partner, c.bank, c.expense, c.expenseItem, c.reconciliation, c.purpose, c.remark,
           c.department, c.attachments, c.accountant, c.cashier, c.auditor, c.handler})
    work.push_back(box->Text());
  return work;
}

void DocumentsWindow::MarkWorkKept() { m_keptWork = TypedWork(); }

bool DocumentsWindow::HasUnsavedEdits() const { return TypedWork() != m_keptWork; }

bool DocumentsWindow::MayDropWork() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

// The window's record is the document its boxes hold: its type, and once
// 开单 issued it (or a save stored it) its number and date. A change of
// 单据类型选择框 (a click, a key, the wheel) goes through TypeChosen, whose
// 否 puts the box back on it. The number and the 年, 月, 日 boxes name the
// document issued: typed over, they name another until the next 开单, and
// 制作凭证 (保存) refuses meanwhile (ChangedSinceIssueRefusal). Before 开单
// they are the document's own boxes, filled in freely.
void DocumentsWindow::DeclareShownDocument() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  forms::ComboBox& type = *c.type;
  declaration.shown = [this, &type, &c] {
    return type.Item(m_typeIndex) + (c.issued.number ? " " + *c.issued.number : std::string());
  };
  declaration.shownName = [this, &type, &c] {
    return type.Item(m_typeIndex) + (c.issued.number ? "单据" + *c.issued.number : std::string());
  };
  // A date box as it reads by its rule (2026 for "02026"), and the part of
  // the date issued it must name.
  using Reader = text::NumberReading (*)(std::string_view);
  const auto datePart = [&c](forms::Edit* box, Reader read, int text::DateParts::*part) -> uikit::RecordChooser {
    const auto shown = [box, read] {
      const text::NumberReading r = read(box->Text());
      return r.ok ? text::IntToText(static_cast<std::int64_t>(r.value)) : box->Text();
    };
    return {box->Name(), shown,
            [&c, shown, part] {
              return c.issued.date ? text::IntToText(text::DateFromSerial(*c.issued.date).*part) : shown();
            },
            true};
  };
  // A day is read as any day a month may have.
  const Reader readDay = [](std::string_view t) { return text::ReadDay(t, 2000, 1); };
  declaration.choosers = {
      {"单据类型选择框", [&type] { return type.Item(type.ListIndex()); },
       [this, &type] { return type.Item(m_typeIndex); }},
      {"单据编号框", [&c] { return c.number->Text(); },
       [&c] { return c.issued.number ? *c.issued.number : c.number->Text(); }, true},
      datePart(c.year, text::ReadYear, &text::DateParts::year),
      datePart(c.month, text::ReadMonth, &text::DateParts::month),
      datePart(c.day, readDay, &text::DateParts::day),
  };
  declaration.stored = {StoredDocument()};
  DeclareRecord(std::move(declaration));
}

// What 制作凭证 (保存) stores of the document shown: its record of the year
// table of the year saved, found by its number: 日期 the date boxes, 单位名称
// the partner, 金额 the amount, 对账信息 the receipt text, 单据明细 the nine
// signature and note boxes and the type's item, joined with "$".
uikit::StoredRecord DocumentsWindow::StoredDocument() {
  Controls& c = *m_controls;
  uikit::StoredRecord record;
  record.table = YearDocumentTablePath(m_launch.context.documentsFolder, m_savedYear);
  record.password = [this] { return shell::DecipherPassword(m_launch.context.books.databasePassword); };
  record.key = {{"单据号", [this] { return m_savedNumber; }}};
  const auto box = [](const forms::Control* control) { return [control] { return control->Text(); }; };
  record.boxes = {{"日期",
                   [&c] {
                     const auto n = [](const forms::Edit* b) {
                       return static_cast<int>(text::TextToNumber(b->Text()));
                     };
                     return text::DateTimeText(text::DateSerial({n(c.year), n(c.month), n(c.day)}));
                   }},
                  {"单位名称", box(c.partner)},
                  {"金额", box(c.amount), uikit::StoredKind::Money},
                  {"对账信息", box(c.reconciliation)}};
  uikit::StoredGridText detail{"单据明细", "", "$", {}, {}, {}};
  detail.shownRows = [this, &c] {
    std::vector<std::string> cells;
    for (const forms::Control* b :
         std::initializer_list<const forms::Control*>{c.accountant, c.cashier, c.auditor, c.handler, c.preparer,
                                                      c.purpose, c.remark, c.department, c.attachments})
      cells.push_back(b->Text());
    cells.push_back(text::IntToText(m_typeIndex));
    return std::vector<std::vector<std::string>>{cells};
  };
  detail.columnNames = [] {
    return std::vector<std::string>{"会计", "出纳", "审核", "经手", "制单人", "用途", "备注", "部门", "附件", "类型"};
  };
  record.gridTexts = {std::move(detail)};
  return record;
}

void DocumentsWindow::TypeChosen() {
  if (m_restoringType) return;
  Controls& c = *m_controls;
  if (!MayDropWork()) {
    m_restoringType = true;
    c.type->SetListIndex(m_typeIndex);
    m_restoringType = false;
    return;
  }
  ApplyDocumentType(c.type->ListIndex());
}

void DocumentsWindow::ApplyDocumentType(int index) {
  Controls& c = *m_controls;
  m_typeIndex = index;
  for (forms::Control* box : std::initializer_list<forms::Control*>{c.number, c.amount, c.partner, c.expense,
                                                                    c.expenseItem, c.reconciliation, c.handler,
                                                                    c.purpose})
    box->SetText("");
  c.resetting = true;
  c.balance->SetListIndex(-1);
  c.fund->SetListIndex(-1);  // the shown choice goes with its value
  c.bank->SetText("");
  c.resetting = false;
  c.issued = {};
  m_savedNumber.clear();
  m_savedEntry.reset();
  c.fundText.clear();
  c.partnerCode.clear();
  c.lastNumber.clear();
  c.lastAmount.clear();
  c.runningBalance.clear();
  c.pickedPartner.clear();
  c.partnerPicked = false;
  c.save->SetEnabled(true);
  const DocumentType type = TypeOfIndex(index);
  if (type == DocumentType::None) {
    ShowPanels(-1);
    MarkWorkKept();
    Tell(Handle(), shell::Outcome::Failure("请选择类型名称"));
    return;
  }
  const DocumentTypeInfo& info = *TypeInfo(type);
  ShowPanels(index);
  c.title->SetText(info.title);
  c.partnerLabel->SetText(info.partnerLabel);
  c.amountLabel->SetText(info.amountLabel);
  if (type == DocumentType::OtherIncome || type == DocumentType::LoanSettlement) c.expenseItemLabel->SetText("费用科目");

  const DocumentsContext& ctx = m_launch.context;
  const bool statements = ctx.makeVouchers == 0;
  PartnerNames listed = PartnerNames::Ok({});  // the types without a partner list
  std::string leftOut;
  switch (type) {
    case DocumentType::GoodsReceipt:
      if (statements)
        listed = LoadPartnerNames(fs::JoinPath(ctx.customerFolder, shell::CustomerTableName),
                                  ctx.books.databasePassword, leftOut);
      break;
    case DocumentType::GoodsPayment:
      if (statements)
        listed = LoadPartnerNames(fs::JoinPath(ctx.supplierFolder, shell::SupplierTableName),
                                  ctx.books.databasePassword, leftOut);
      break;
    case DocumentType::StaffLoan:
    case DocumentType::LoanSettlement:
      if (statements)
        listed = LoadPartnerNames(fs::JoinPath(ctx.supplierFolder, shell::LoanPersonTableName),
                                  ctx.books.databasePassword, leftOut);
      break;
    case DocumentType::OtherIncome:
      listed = LoadPersonnelNames(m_launch.personnelFolder, ctx.books.databasePassword, leftOut);
      break;
    case DocumentType::Withdrawal:
    case DocumentType::Deposit: listed = AsPartners(LoadBankAccounts(ctx.books, leftOut)); break;
    case DocumentType::Expense: listed = AsPartners(LoadExpenseItems(ctx.books, leftOut)); break;
    case DocumentType::None:
      break;
  }
  m_partners.clear();
  if (!listed) Tell(Handle(), shell::Outcome::Failure(listed.error(), shell::ErrorIcon));
  else m_partners = std::move(listed).value();
  c.partner->Clear();
  for (const auto& p : m_partners) c.partner->AddItem(p.name);
  if (type == DocumentType::LoanSettlement) {
    c.expenseItem->Clear();
    const DetailNames items = LoadExpenseItems(ctx.books, leftOut);
    if (!items) Tell(Handle(), shell::Outcome::Failure(items.error(), shell::ErrorIcon));
    else
      for (const auto& e : *items) c.expenseItem->AddItem(e);
  }
  if (!leftOut.empty()) Tell(Handle(), shell::Outcome::Failure(leftOut, shell::WarningIcon));
  RefreshSlip();
  MarkWorkKept();  // the boxes of the new type hold nothing typed yet
}

void DocumentsWindow::LookUpPartner(int row) {
  Controls& c = *m_controls;
  if (row < 1 || row > static_cast<int>(m_partners.size())) return;
  c.pickedPartner = m_partners[static_cast<std::size_t>(row - 1)].name;
  c.partnerPicked = true;
  const DocumentsContext& ctx = m_launch.context;
  const DocumentType type = TypeOfIndex(m_typeIndex);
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
  const PartnerRecord r = ReadPartnerRecord(table, ctx.books.databasePassword, row);
  if (!r) {
    Tell(Handle(), shell::Outcome::Failure(r.error(), shell::ErrorIcon));
    return;
  }
  if (!*r) return;
  c.partnerCode = (*r)->code;
  c.lastNumber = (*r)->lastNumber;
  c.lastAmount = (*r)->openAmount;
}

void DocumentsWindow::StartPartnerSearch(bool showList) {
  Controls& c = *m_controls;
  c.search->SetText("");
  c.search->SetVisible(true);
  c.partner->SetVisible(false);
  c.search->SetFocus();
  if (showList) c.found->SetVisible(true);
}

void DocumentsWindow::FilterPartnerList() {
  Controls& c = *m_controls;
  const std::string typed = c.search->Text();
  if (typed.empty()) return;
  c.found->SetVisible(true);
  c.found->Clear();
  c.foundRows.clear();
  c.partnerCode.clear();
  const DocumentType type = TypeOfIndex(m_typeIndex);
  if (type != DocumentType::GoodsReceipt && type != DocumentType::GoodsPayment) return;
  for (int row : FilterPartnerRows(m_partners, typed)) {
    c.found->AddItem(m_partners[static_cast<std::size_t>(row - 1)].name);
    c.foundRows.push_back(row);
  }
}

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

void DocumentsWindow::ApplyFundType(int index) {
  Controls& c = *m_controls;
  c.fundText = index >= 0 ? c.fund->Item(index) : std::string();
  ShowPanels(m_typeIndex);
  if (c.resetting || !c.bank->Visible()) return;
  // The bank accounts as the unit's chart holds them now, listed once.
  const std::string keep = c.bank->Text();
  c.bank->Clear();
  std::string leftOut;
  const DetailNames banks = LoadBankAccounts(m_launch.context.books, leftOut);
  if (!banks) Tell(Handle(), shell::Outcome::Failure(banks.error(), shell::ErrorIcon));
  else
    for (const auto& b : *banks) c.bank->AddItem(b);
  if (!leftOut.empty()) Tell(Handle(), shell::Outcome::Failure(leftOut, shell::WarningIcon));
  c.bank->SetText(keep);
}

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

void DocumentsWindow::ApplyPickedDate() {
  if (m_followingBoxes) return;  // the date box follows the boxes, not the other way round
  Controls& c = *m_controls;
  const forms::Date d = c.date->Value();
  const std::string y = text::IntToText(d.year), m = text::IntToText(d.month), dd = text::IntToText(d.day);
  if (c.year->Text() != y) c.year->SetText(y);
  if (c.month->Text() != m) c.month->SetText(m);
  if (c.day->Text() != dd) c.day->SetText(dd);
}

DocumentEntry DocumentsWindow::Entry() const {
  const Controls& c = *m_controls;
  DocumentEntry e;
  // The type the boxes belong to, whatever the list highlights.
  e.typeIndex = m_typeIndex;
  e.typeText = m_typeIndex >= 0 ? c.type->Item(m_typeIndex) : std::string();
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

void DocumentsWindow::SetBox(const std::string& name, const std::string& text) {
  forms::Control* control = Form().Find(name);
  if (control) control->SetText(text);
}

void DocumentsWindow::Choose(const std::string& name, int index) {
  if (auto* combo = Form().Get<forms::ComboBox>(name)) combo->SetListIndex(index);
}

bool DocumentsWindow::ManualNumbering() const { return m_controls->manual->Checked(); }

void DocumentsWindow::IssueClicked() {
  if (!MayRun()) return;
  Controls& c = *m_controls;
  DocumentEntry e = Entry();
  if (const std::string refused = AmountRefusal(e, c.amountLabel->Text(), c.expenseLabel->Text()); !refused.empty())
    return Tell(Handle(), shell::Outcome::Failure(refused, shell::ErrorIcon));
  const DocumentSerial serial = NextDocumentSerial(YearDocumentTablePath(m_launch.context.documentsFolder, e.year),
                                                   m_launch.context.books.databasePassword, e.date);
  // The number counts the day's documents: a year table that does not open
  // gives none (numbering by hand needs no count).
  if (!serial && !c.manual->Checked()) return Tell(Handle(), shell::Outcome::Failure(serial.error(), shell::ErrorIcon));
  const IssueOutcome out = IssueDocument(e, c.manual->Checked(), serial ? *serial : 0);
  if (!out) {
    Tell(Handle(), out);
    return;
  }
  if (out.textWritten) {
    c.reconciliation->SetText(e.reconciliation);
    c.runningBalance = e.runningBalance;
    c.issued.textBasis = ReceiptTextBasis(e);
  }
  // A number 开单 made carries the date; one typed by hand does not.
  // The document shown is now the one issued: its date, and its number
  // once one was made or typed (a number typed after 开单 names another).
  c.issued.date = e.date;
  c.issued.numberMade = !c.manual->Checked();
  c.issued.number = e.number.empty() ? std::nullopt : std::optional<std::string>(e.number);
  c.partnerCode = e.partnerCode;
  c.number->SetText(e.number);
  // A document issued under another number or year than the one stored is
  // another document: nothing stored is shown until it is saved.
  if (e.number != m_savedNumber || e.year != m_savedYear) {
    m_savedNumber.clear();
    m_savedEntry.reset();
  }
  Tell(Handle(), shell::Outcome::Success(out.message));
  RefreshSlip();
}

void DocumentsWindow::RefreshSlip() {
  Controls& c = *m_controls;
  DocumentEntry e = m_savedEntry ? *m_savedEntry : Entry();
  if (!m_savedEntry && TypeOfName(e.typeText) == DocumentType::LoanSettlement) {
    // The settlement text the form prints becomes the document's own.
    ApplyLoanSettlementSlipText(e);
    c.reconciliation->SetText(e.reconciliation);
    c.runningBalance = e.runningBalance;
    c.issued.textBasis = ReceiptTextBasis(e);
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

// 打印 prints the document shown: it refuses what 制作凭证 refuses of the
// boxes changed since 开单 (one check for both), so no slip is printed that
// the books will never hold; once the document is stored, typed work is
// not printed: the stored document is, after the question that names it.
void DocumentsWindow::PrintClicked() {
  if (!MayRun()) return;
  if (const std::string changed = ChangedSinceIssueRefusal(m_controls->issued, Entry(), "打印"); !changed.empty())
    return Tell(Handle(), shell::Outcome::Failure(changed, QuestionIcon));
  if (m_savedEntry && HasUnsavedEdits() && !uikit::MayPrintShownRecord(Handle())) return;
  PreviewWindow();
}

win::Hwnd DocumentsWindow::PreviewWindow() {
  RefreshSlip();
  return m_report ? report::PrintPreview(*m_report, false, Handle()) : win::Hwnd{};
}

void DocumentsWindow::SaveClicked() {
  if (!MayRun()) return;
  Controls& c = *m_controls;
  if (!c.save->Enabled()) return;
  const DocumentEntry entry = Entry();
  if (const std::string refused = AmountRefusal(entry, c.amountLabel->Text(), c.expenseLabel->Text());
      !refused.empty())
    return Tell(Handle(), shell::Outcome::Failure(refused, shell::ErrorIcon));
  // The receipt text (and the balance in it) must tell the amounts saved,
  // and the number the date saved.
  if (const std::string changed = ChangedSinceIssueRefusal(c.issued, entry, "保存"); !changed.empty())
    return Tell(Handle(), shell::Outcome::Failure(changed, QuestionIcon));
  c.save->SetEnabled(false);  // a second click while saving writes nothing
  const SaveResult r = SaveDocument(m_launch.context, entry);
  c.save->SetEnabled(true);
  if (r.saved) {
    MarkWorkKept();
    // The document stored is the one shown: the boxes that name it name it
    // until the next 开单, and it is what was stored.
    c.issued.number = entry.number;
    c.issued.date = entry.date;
    m_savedNumber = entry.number;
    m_savedYear = entry.year;
    m_savedEntry = entry;
    DeclareShownDocument();
    RefreshSlip();  // the slip shows what was stored
  }
  for (std::size_t i = 0; i < r.messages.size(); ++i) {
    // A failed backup closes with the skinned "保存失败".
    if (r.backupFailed && i + 1 == r.messages.size()) Say(r.messages[i]);
    else Tell(Handle(), r.messages[i]);
  }
}

void OpenDocumentsWindow(const DocumentsLaunch& launch) {
  DocumentsWindow& window = OpenWindow().Open([&] { return std::make_unique<DocumentsWindow>(launch); });
  if (window.IsOpen()) window.Form().Show();
}

void CloseDocumentsWindow() { OpenWindow().Close(); }

}  // namespace yj::documents

#include "shell/session/login_context.h"

namespace yj::documents {

bool DocumentsWindow::MayRun() { return shell::MayRunNow(m_launch.session, shell::Permission::Vouchers, Handle()); }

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
  l.session = shell::SessionOperatorOf(login);
  return l;
}

}  // namespace yj::documents
