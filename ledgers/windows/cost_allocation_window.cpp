// The cost-allocation window and the scheme editor. See
// cost_allocation_window.h.
#include "ledgers/windows/cost_allocation_window.h"

#include <algorithm>

#include "accounts/windows/unsaved_edits.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/ledger_tables.h"
#include "platform/forms/close_on_escape.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/books/field_widths.h"
#include "shell/books/number_box.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::ledgers {

namespace {

// Both are plain forms with the platform's border.
const forms::FormStyle PlainForm{};

}  // namespace

CostAllocationWindow::CostAllocationWindow(const LedgerContext& context, const ApportionmentLine& line,
                                           const std::string& scratchPath)
    : WindowFrame("多栏账簿费用分摊", "多栏账簿费用分摊", 791, 193, PlainForm),
      m_context(context),
      m_line(line),
      m_scratchPath(scratchPath) {
  forms::Form& f = Form();
  const auto amount = AmountToSpread(m_line);
  const std::string amountText = amount ? text::NumberToText(*amount) : "";
  using enum shell::EntryKind;
  shell::PlaceControls(
      f, {
             {Grid, "高级表格1", "", 8, 8, 616, 144, {}, &m_grid},
             {Label, "标签1", "分摊额", 634, 10, 50, 20},
             {Edit, "编辑框1", amountText, 688, 8, 90, 22, text::FieldKind::Amount("分摊金额"), &m_amount},
             {Label, "标签2", "选择分摊比例", 634, 34, 120, 20},
             {DropDownList, "组合框1", "", 632, 56, 144, 24, {}, &m_schemes},
             {Button, "按钮3", "比例编辑", 632, 82, 80, 22},
             {Button, "按钮1", "分摊", 632, 106, 80, 22},
             {Button, "按钮2", "保存", 700, 132, 80, 24},
             {Button, "关闭按钮", "关闭", 700, 160, 80, 24},
         });
  shell::OnButtonClick(f, "按钮3", [this] { EditSchemesClicked(); });
  shell::OnButtonClick(f, "按钮1", [this] { ApplyClicked(); });
  shell::OnButtonClick(f, "按钮2", [this] { SaveClicked(); });
  shell::OnButtonClick(f, "关闭按钮", [this] { CloseClicked(); });
  f.Get<forms::Button>("关闭按钮")->SetCancel(true);  // Esc is 关闭
  forms::CloseOnEscape(f);
  // Every way of closing (关闭, Esc, the title bar) asks before typed
  // amounts go; 否 keeps the window.
  f.OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };

  const shell::Outcome opened = OpenAllocationRow(m_scratchPath, m_context.books.databasePassword, m_line, m_row);
  if (!opened) Say(opened);
  // A heading row of the column names over one row of amounts, each an
  // amount field named after its column.
  const int columns = static_cast<int>(m_row.columns.size());
  m_grid->SetColumns(std::max(1, columns));
  m_grid->SetFixedRows(1);
  m_grid->SetFixedColumns(0);
  m_grid->SetRows(2);
  for (int k = 0; k < columns; ++k) {
    const std::string& name = m_row.columns[std::size_t(k)];
    m_grid->SetCellText(0, k, name);
    m_grid->SetColumnField(k, text::FieldKind::Amount(name));
    m_grid->SetColumnWidth(k, 90);
  }
  m_grid->SetFontStyle({0, 0, 0, std::max(1, columns) - 1}, grid::StyleBold);
  SetAmounts(m_row.amounts);
  ListSchemes();
  m_keptWork = TypedWork();
}

CostAllocationWindow::~CostAllocationWindow() { Form().OnMayClose = nullptr; }

std::vector<std::string> CostAllocationWindow::TypedWork() const {
  std::vector<std::string> work{m_amount->Text()};
  for (std::size_t k = 0; k < m_row.columns.size(); ++k) work.push_back(m_grid->CellText(1, static_cast<int>(k)));
  return work;
}

bool CostAllocationWindow::HasUnsavedEdits() const { return TypedWork() != m_keptWork; }

void CostAllocationWindow::CloseClicked() { Form().Close(0); }

std::vector<double> CostAllocationWindow::Amounts() const {
  std::vector<double> amounts;
  for (std::size_t k = 0; k < m_row.columns.size(); ++k)
    amounts.push_back(text::TextToNumber(m_grid->CellText(1, static_cast<int>(k))));
  return amounts;
}

std::string CostAllocationWindow::AmountRefusal() const {
  std::vector<std::pair<std::string, std::string>> typed = {{"分摊额", m_amount->Text()}};
  for (std::size_t k = 0; k < m_row.columns.size(); ++k)
    typed.emplace_back(m_row.columns[k], m_grid->CellText(1, static_cast<int>(k)));
  for (const auto& [caption, text] : typed)
    if (std::string refused = shell::AmountRefusal(caption, text); !refused.empty()) return refused;
  return {};
}

void CostAllocationWindow::SetAmounts(const std::vector<double>& amounts) {
  for (std::size_t k = 0; k < amounts.size(); ++k)
    m_grid->SetCellText(1, static_cast<int>(k), text::MoneyText(amounts[k]));
}

void CostAllocationWindow::ListSchemes() {
  m_schemes->Clear();
  m_schemes->AddItem("");
  accounts::LeftOut leftOut;
  const Result<std::vector<std::string>> read =
      SchemeNamesInTableOrder(m_context.books.folder, m_context.books.databasePassword, m_line.account, leftOut);
  if (!read) {
    Say(read.error(), shell::ErrorIcon);
    return;
  }
  for (const auto& name : *read) m_schemes->AddItem(name);
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

void CostAllocationWindow::CheckTotal(bool ask) {
  std::vector<double> amounts = Amounts();
  const double amount = text::TextToNumber(m_amount->Text());
  if (ColumnsMatchAmount(amounts, amount)) return;
  if (ask) forms::MessageBox(Handle(), "金额不相等,系统将为你修改", "提示：", shell::IconCode(shell::ErrorIcon));
  CorrectAllocationTotal(amounts, amount);
  SetAmounts(amounts);
}

void CostAllocationWindow::ApplyClicked() {
  if (const std::string refused = AmountRefusal(); !refused.empty()) {
    Say(refused, shell::ErrorIcon);
    return;
  }
  const std::string scheme = m_schemes->Text();
  if (scheme.empty()) {
    CheckTotal(true);
    return;
  }
  const Result<std::vector<double>> percents = SchemePercentages(
      m_context.books.folder, m_context.books.databasePassword, m_line.account, scheme, m_row.columns);
  if (!percents) {
    Say(percents.error(), shell::ErrorIcon);
    return;
  }
  SetAmounts(SchemeShares(text::TextToNumber(m_amount->Text()), *percents));
  CheckTotal(false);
}

// The window is 会计凭证's: its right, as the operator table stands now,
// is asked before anything is written.
void CostAllocationWindow::SaveClicked() {
  if (!shell::MayRunNow(m_context.session, shell::Permission::Vouchers, Handle())) return;
  if (const std::string refused = AmountRefusal(); !refused.empty()) {
    Say(refused, shell::ErrorIcon);
    return;
  }
  CheckTotal(true);
  const shell::Outcome outcome =
      SaveAllocationRow(m_scratchPath, m_context.books.databasePassword, m_line.rowNumber, Amounts());
  if (!outcome) {
    Say(outcome);
    return;
  }
  m_saved = true;
  m_keptWork = TypedWork();
  Form().Close(1);
}

void CostAllocationWindow::EditSchemesClicked() {
  OpenAllocationSchemeWindow(Handle(), m_context, m_line.account);
  ListSchemes();
}

// ---- The scheme editor ------------------------------------------------------

text::FieldKind SchemeRatioField() { return text::FieldKind::Decimal("分配比例", 6, 0, 100); }

AllocationSchemeWindow::AllocationSchemeWindow(const LedgerContext& context, const std::string& account)
    : WindowFrame("编辑分配方案", "编辑分配方案", 385, 290, PlainForm), m_context(context), m_account(account) {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  shell::PlaceControls(
      f, {
             {Label, "标签1", "新建分配方案请填写一个方案名称，打开一个分配方案请选择一个方案名称", 5, 8, 368, 32},
             {Edit, "编辑框1", "", 5, 40, 232, 24,
              shell::TextFieldKind(AllocationSchemeFields(), "方案名称", text::FieldKindId::KeyText), &m_name},
             {Button, "方案编辑", "保存", 285, 40, 88, 24},
             {Grid, "方案表", "", 8, 72, 232, 184, {}, &m_grid},
             {ListBox, "列表框1", "", 245, 72, 128, 184, {}, &m_list},
             {Button, "按钮退出", "退出", 285, 262, 88, 24},
         });
  f.Get<forms::Label>("标签1")->SetWordWrap(true);
  m_name->OnGotFocus = [this] { m_name->SetText(""); };
  shell::OnButtonClick(f, "方案编辑", [this] { SaveClicked(); });
  m_list->OnSelect = [this] { SchemeChosen(); };
  accounts::GiveCloseCommand(f, *f.Get<forms::Button>("按钮退出"), [this] { return HasUnsavedEdits(); });

  const StructureRead structure = StructureColumns(m_context.books.folder, m_context.books.databasePassword, m_account);
  if (!structure) {
    m_refusal = structure.missing ? shell::Outcome::Failure("尚未创建多栏账户明细科目或该科目不是多栏科目")
                                  : shell::Outcome::Failure(structure.error, shell::ErrorIcon);
    return;
  }
  const std::vector<std::string>& columns = structure.columns;
  // A heading row over the column names, as 明细科目 stores them, and their
  // percentages.
  m_grid->SetColumns(2);
  m_grid->SetFixedRows(1);
  m_grid->SetFixedColumns(0);
  m_grid->SetRows(1 + static_cast<int>(columns.size()));
  m_grid->SetColumnField(0, shell::TextFieldKind(AllocationSchemeFields(), "明细科目"));
  m_grid->SetColumnField(1, SchemeRatioField());
  // The names are the account's columns, which the scheme's shares are
  // matched to by name: the scheme owns only the percentages, so no typing,
  // paste or undo reaches a name.
  m_grid->SetColumnLocked(0, true);
  m_grid->SetCellText(0, 0, "科目名称");
  m_grid->SetCellText(0, 1, "分配比例");
  m_grid->SetFontStyle({0, 0, 0, 1}, grid::StyleBold);
  for (int k = 0; k < 2; ++k) m_grid->SetColumnWidth(k, 232 * 46 / 100);
  for (std::size_t i = 0; i < columns.size(); ++i) m_grid->SetCellText(static_cast<int>(i) + 1, 0, columns[i]);
  KeepShownRatios();
  FillNames();
  DeclareShownScheme();
}

std::vector<std::string> AllocationSchemeWindow::ShownRatios() const {
  std::vector<std::string> ratios;
  for (int r = 1; r < m_grid->Rows(); ++r) ratios.push_back(m_grid->CellText(r, 1));
  return ratios;
}

void AllocationSchemeWindow::KeepShownRatios() { m_savedRatios = ShownRatios(); }

bool AllocationSchemeWindow::HasUnsavedEdits() const { return ShownRatios() != m_savedRatios; }

void AllocationSchemeWindow::FillNames() {
  m_list->Clear();
  accounts::LeftOut leftOut;
  const Result<std::vector<std::string>> read =
      SchemeNamesSorted(m_context.books.folder, m_context.books.databasePassword, m_account, leftOut);
  if (!read) {
    Say(read.error(), shell::ErrorIcon);
    return;
  }
  for (const auto& name : *read) m_list->AddItem(name);
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

// The list back on the scheme shown (none when it does not list it); the
// change it makes is the window's own, not a choice.
int AllocationSchemeWindow::ListedShownScheme() const {
  for (int i = 0; i < m_list->ItemCount(); ++i)
    if (!m_shownScheme.empty() && m_list->Item(i) == m_shownScheme) return i;
  return -1;
}

void AllocationSchemeWindow::PutBackHighlight() {
  m_puttingBack = true;
  m_list->SetListIndex(ListedShownScheme());
  m_puttingBack = false;
}

void AllocationSchemeWindow::DeclareShownScheme() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return m_shownScheme; };
  declaration.shownName = [this] { return "分配方案“" + m_shownScheme + "”"; };
  declaration.choosers = {
      {"列表框1", [this] { return m_list->ListIndex() >= 0 ? m_list->Item(m_list->ListIndex()) : std::string(); },
       [this] { return ListedShownScheme() >= 0 ? m_shownScheme : std::string(); }}};
  // 保存 stores the scheme shown as the rows of fpfa.edb of the account and
  // the scheme's name, one a row of 方案表 in its order: 明细科目 the
  // column's name, 分配比例 its percentage (a blank cell is 0).
  uikit::StoredRecord record;
  record.table = m_context.books.TablePath(AllocationSchemeTableName);
  record.password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  record.key = {{"总账科目", [this] { return m_shownScheme.empty() ? std::string() : m_account; }},
                {"方案名称", [this] { return m_shownScheme; }}};
  record.rows = [this] { return m_grid->Rows() - 1; };
  const auto cell = [this](int column) {
    return [this, column](int row) { return m_grid->CellText(row + 1, column); };
  };
  record.columns = {{"明细科目", cell(0)}, {"分配比例", cell(1), uikit::StoredKind::Number}};
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

// A scheme chosen in the list, by a click, a key or the wheel: its
// percentages replace the ones shown, after the question when they were
// typed over; 否, or a scheme that does not read, puts the list back on the
// scheme shown.
void AllocationSchemeWindow::SchemeChosen() {
  if (m_puttingBack) return;
  const int index = m_list->ListIndex();
  if (index < 0) return;
  const std::string name = m_list->Item(index);
  if (HasUnsavedEdits() && !uikit::MayDropEdits(Handle())) {
    PutBackHighlight();
    return;
  }
  accounts::LeftOut leftOut;
  const Result<std::vector<SchemeShare>> scheme =
      LoadAllocationScheme(m_context.books.folder, m_context.books.databasePassword, m_account, name, leftOut);
  if (!scheme) {
    Say(scheme.error(), shell::ErrorIcon);
    PutBackHighlight();
    return;
  }
  m_name->SetText(name);
  m_shownScheme = name;
  const std::vector<SchemeShare>& shares = *scheme;
  m_grid->SetRows(1 + static_cast<int>(shares.size()));
  for (std::size_t i = 0; i < shares.size(); ++i) {
    m_grid->SetCellText(static_cast<int>(i) + 1, 0, shares[i].column);
    m_grid->SetCellText(static_cast<int>(i) + 1, 1, text::NumberToText(shares[i].percent));
  }
  KeepShownRatios();
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

// A save under the name of another stored scheme than the one shown would
// replace that scheme's percentages: it goes on only when the operator says
// 是 to the question naming it; 否 (the default), Esc and a closed box write
// nothing and keep what is typed. A list that cannot be read is said, and
// nothing is written.
bool AllocationSchemeWindow::MayReplaceScheme(const std::string& name) {
  if (name.empty() || name == m_shownScheme) return true;
  accounts::LeftOut leftOut;
  const Result<std::vector<std::string>> stored =
      SchemeNamesSorted(m_context.books.folder, m_context.books.databasePassword, m_account, leftOut);
  if (!stored) {
    Say(stored.error(), shell::ErrorIcon);
    return false;
  }
  if (std::find(stored->begin(), stored->end(), name) == stored->end()) return true;
  return shell::AskThenMayRun(m_context.session, shell::Permission::Vouchers, Handle(), ReplaceSchemeQuestion(name), 4,
                              uikit::DefaultMessageBoxTitle, uikit::IconQuestion);
}

std::string ReplaceSchemeQuestion(std::string_view name) {
  return "分配方案“" + std::string(name) + "”已经存在，保存将用当前的分配比例替换它。是否替换？";
}

void AllocationSchemeWindow::SaveClicked() {
  if (!shell::MayRunNow(m_context.session, shell::Permission::Vouchers, Handle())) return;
  // Each percentage is read as its cell shows it: an empty cell counts 0,
  // anything else that is no percentage is refused with the field's message
  // and nothing is saved.
  std::vector<SchemeShare> shares;
  for (int r = 1; r < m_grid->Rows(); ++r) {
    const text::FieldReading ratio = text::ReadField(SchemeRatioField(), m_grid->CellText(r, 1));
    if (!ratio.ok && !ratio.empty) {
      Say(ratio.error);
      return;
    }
    shares.push_back({m_grid->CellText(r, 0), ratio.ok ? ratio.value : 0});
  }
  const std::string name = m_name->Text();
  if (!MayReplaceScheme(name)) return;
  const shell::Outcome outcome =
      SaveAllocationScheme(m_context.books.folder, m_context.books.databasePassword, m_account, name, shares);
  bool listed = false;
  for (int i = 0; i < m_list->ItemCount(); ++i) listed = listed || m_list->Item(i) == name;
  if (outcome && !listed) m_list->AddItem(name);
  if (outcome) {
    KeepShownRatios();
    m_shownScheme = name;  // the percentages shown are now that scheme's
    PutBackHighlight();
  }
  Say(outcome);
}

void OpenCostAllocationWindow(win::Hwnd owner, const LedgerContext& context, const ApportionmentLine& line,
                              const std::string& scratchPath) {
  CostAllocationWindow window(context, line, scratchPath);
  window.Form().ShowModal(owner);
}

void OpenAllocationSchemeWindow(win::Hwnd owner, const LedgerContext& context, const std::string& account) {
  AllocationSchemeWindow window(context, account);
  if (!window.Usable()) {
    shell::ShowOutcome(owner, window.Refusal());
    return;
  }
  window.Form().ShowModal(owner);
}

}  // namespace yj::ledgers
