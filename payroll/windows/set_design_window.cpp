// The set design window. See set_design_window.h.
#include "payroll/windows/set_design_window.h"

#include <algorithm>
#include <set>

#include "accounts/chart_check.h"
#include "payroll/payroll_tables.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payroll_windows.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/text/key_text.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/outcome_box.h"
#include "shell/windows/routine_guard.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::payroll {

namespace {

void Fill(forms::ListBox& box, const std::vector<std::string>& items) {
  box.Clear();
  for (const auto& i : items) box.AddItem(i);
}

}  // namespace

SetDesignWindow::SetDesignWindow(PayrollWindow& payroll)
    : shell::WindowFrame("帐套设计窗", "帐套设计", 640, 420, forms::FormStyle{}), m_payroll(payroll) {
  forms::Form& f = Form();
  using enum shell::EntryKind;
  shell::PlaceControls(
      f, {
             {GroupBox, "分组框1", "帐套列表", 8, 8, 200, 370},
             {ListBox, "结构列表", "", 16, 28, 184, 200, {}, &m_sets},
             {Label, "标签1", "自动核算时的一级科目", 16, 236, 184, 18},
             {ComboBox, "组合框1", "", 16, 256, 184, 22, shell::TextFieldKind(WageSetFields(), "总账科目"), &m_account},
             {Label, "标签2", "自动核算时的明细科目", 16, 286, 184, 18},
             {ComboBox, "组合框2", "", 16, 306, 184, 22, shell::TextFieldKind(WageSetFields(), "明细科目"), &m_detail},
             {Button, "按钮8", "新建帐套", 16, 340, 60, 26},
             {Button, "按钮6", "删除帐套", 78, 340, 60, 26},
             {Button, "按钮5", "保存帐套", 140, 340, 60, 26},
             {GroupBox, "分组框2", "工资栏目", 216, 8, 250, 370},
             {Label, "标签3", "应发栏目", 224, 28, 110, 18},
             {ListBox, "应发列表", "", 224, 48, 114, 230, {}, &m_earnings},
             {Edit, "应发框", "", 224, 284, 114, 22, text::FieldKind::KeyText("应发栏目", 20), &m_earningEntry},
             {Button, "添加发", "添加", 224, 312, 54, 24},
             {Button, "删除发", "删除", 284, 312, 54, 24},
             {Label, "标签4", "应扣栏目", 344, 28, 110, 18},
             {ListBox, "应扣列表", "", 344, 48, 114, 230, {}, &m_deductions},
             {Edit, "应扣框", "", 344, 284, 114, 22, text::FieldKind::KeyText("应扣栏目", 20), &m_deductionEntry},
             {Button, "添加扣", "添加", 344, 312, 54, 24},
             {Button, "删除扣", "删除", 404, 312, 54, 24},
             {GroupBox, "分组框3", "管辖职工", 474, 8, 158, 370},
             {ListBox, "员工列表", "", 482, 28, 142, 300, {}, &m_employees},
             {Button, "按钮1", "编辑", 482, 336, 142, 26},
         });
  m_status = &f.AddStatusBar("状态条1");
  for (const char* text : {"当前帐套名称", "", "应发栏目", "0", "应扣栏目", "0", "职工人数", "0"})
    m_status->AddPanel(std::string_view(text).size() > 2 ? 90 : 60, text);

  if (const std::string accountsLeftOut = FillAccountList(); !accountsLeftOut.empty())
    Say(accountsLeftOut, shell::WarningIcon);
  WireEvents();
  ReloadSets(0);
  DeclareShownSet();
  // Every close (the close box, 锁定 closing the login's windows) asks
  // before it drops a set changed and not saved. After a save 工资管理 shows
  // the month of its set again under the set's items as saved, the set
  // still chosen, unless it holds wages typed and not saved: those stay,
  // unasked (it followed each save as it was made, FollowStoredSets), since
  // no question may come once this window is gone.
  f.OnMayClose = [this] { return MayDropEdits(); };
  f.OnDestroying = [this] {
    if (m_saved && OpenedPayrollWindow() == &m_payroll) m_payroll.FollowSetDesign();
  };
}

std::string SetDesignWindow::FillAccountList() {
  std::string leftOut;
  const shell::AccountTable chart =
      shell::LoadGeneralAccounts(fs::JoinPath(m_payroll.Context().books.folder, shell::GeneralAccountTableName),
                                 m_payroll.Context().books.databasePassword, leftOut);
  const std::string shown = m_account->Text();  // the set's account stays as shown
  m_account->Clear();
  for (const auto& a : chart)
    if (!a.name.empty()) m_account->AddItem(a.name);
  if (m_account->Text() != shown) m_account->SetText(shown);
  return leftOut;
}

void SetDesignWindow::ListDetails() {
  m_listing = true;
  const std::string shown = m_detail->Text();
  m_detail->Clear();
  // A chart that does not read lists none; 保存帐套 then says why.
  m_chartPairs = accounts::ChartDetailPairs(m_payroll.Context().books, "");
  if (*m_chartPairs)
    for (const auto& [account, detail] : **m_chartPairs)
      if (account == m_account->Text()) m_detail->AddItem(detail);
  if (m_detail->Text() != shown) m_detail->SetText(shown);
  m_listing = false;
  MarkChartLacks(*m_chartPairs);
}

void SetDesignWindow::MarkChartLacks(const Result<std::set<accounts::DetailPair>>& pairs) {
  const WageAccountSet shown = Current();
  const std::string account = StoredWageAccount(shown), detail = StoredWageDetail(shown);
  std::string accountLabel = "自动核算时的一级科目", detailLabel = "自动核算时的明细科目";
  if (!pairs) {
    detailLabel = "科目表不能读取";
  } else if (m_account->FindItem(account) < 0) {
    // The account as 保存帐套 reads it: an empty box stands for 管理费用.
    accountLabel = "科目表中没有此一级科目";
  } else if (!detail.empty() && !pairs->contains({account, detail})) {
    detailLabel = "科目表中没有此明细科目";
  } else if (detail.empty() && std::any_of(pairs->begin(), pairs->end(),
                                           [&](const accounts::DetailPair& p) { return p.first == account; })) {
    detailLabel = "此科目设有明细科目，请指明";
  }
  const auto mark = [this](const char* name, const std::string& label, bool normal) {
    if (auto* box = Form().Get<forms::Label>(name)) {
      box->SetText(label);
      box->SetForeColour(normal ? 0x000000u : 0x0000FFu);  // red, 0x00BBGGRR
    }
  };
  mark("标签1", accountLabel, accountLabel == "自动核算时的一级科目");
  mark("标签2", detailLabel, detailLabel == "自动核算时的明细科目");
}

void SetDesignWindow::FollowChart() {
  if (m_keeping) return;
  (void)FillAccountList();  // damaged records were said when the window opened
  // The set shown, as its record holds it now: a pair the window left as
  // it read it takes the record's (科目设置 renamed it there); one the
  // operator changed stays his, with the pair read kept for the save's
  // check of what another window changed.
  const std::int64_t record = ShownRecord();
  if (record > 0 && record == m_readRecord) {
    const WageSetList sets = ReadWageSets(m_payroll.Context());
    const auto found = !sets ? nullptr : [&]() -> const WageAccountSet* {
      for (const StoredWageSet& stored : sets->sets)
        if (stored.record == record && stored.set.name == ShownItem()) return &stored.set;
      return nullptr;
    }();
    const bool leftAsRead = m_account->Text() == m_read.account && m_detail->Text() == m_read.detail;
    if (found != nullptr && leftAsRead && (found->account != m_read.account || found->detail != m_read.detail)) {
      m_listing = true;
      m_account->SetText(found->account);
      m_detail->SetText(found->detail);
      m_listing = false;
      m_read.account = m_shown.account = found->account;
      m_read.detail = m_shown.detail = found->detail;
    }
  }
  ListDetails();
}

// The set list, the item lists and the buttons.
void SetDesignWindow::WireEvents() {
  const forms::Form& f = Form();
  m_account->OnSelect = [this] { ListDetails(); };
  // A detail typed or chosen is marked at once when the chart lacks it.
  m_detail->OnChange = [this] {
    if (m_listing) return;
    if (!m_chartPairs) m_chartPairs = accounts::ChartDetailPairs(m_payroll.Context().books, "");
    MarkChartLacks(*m_chartPairs);
  };
  Form().OnActivate = [this] { FollowChart(); };
  m_sets->OnSelect = [this] { ShowSet(m_sets->ListIndex()); };
  m_earnings->OnSelect = [this] { m_earningEntry->SetText(m_earnings->Item(m_earnings->ListIndex())); };
  m_deductions->OnSelect = [this] { m_deductionEntry->SetText(m_deductions->Item(m_deductions->ListIndex())); };
  shell::OnButtonClick(f, "按钮8", [this] {
    const forms::InputResult r = forms::InputBox(Handle(), "填写帐套名称", "新建工资帐套");
    if (r.ok) NewSet(r.text);
  });
  shell::OnButtonClick(f, "按钮6", [this] { DeleteSet(); });
  shell::OnButtonClick(f, "按钮5", [this] { SaveSet(); });
  shell::OnButtonClick(f, "添加发", [this] { AddItem(true); });
  shell::OnButtonClick(f, "删除发", [this] { RemoveItem(true); });
  shell::OnButtonClick(f, "添加扣", [this] { AddItem(false); });
  shell::OnButtonClick(f, "删除扣", [this] { RemoveItem(false); });
  shell::OnButtonClick(f, "按钮1", [this] { ChooseEmployees(); });
}

SetDesignWindow::~SetDesignWindow() {
  Form().OnMayClose = nullptr;
  // The window goes while the members its destroy handler reads still stand.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void SetDesignWindow::MarkShown() {
  m_shownIndex = m_sets->ListIndex();
  m_shown = Current();
}

bool SetDesignWindow::HasUnsavedEdits() const {
  if (m_shownIndex < 0) return false;
  const WageAccountSet now = Current();
  return now.employees != m_shown.employees || now.numbers != m_shown.numbers || now.earnings != m_shown.earnings ||
         now.deductions != m_shown.deductions || now.account != m_shown.account || now.detail != m_shown.detail;
}

bool SetDesignWindow::MayDropEdits() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

std::string SetDesignWindow::StatusText(int section) const { return m_status->PanelText(section); }

void SetDesignWindow::Refresh() {
  m_status->SetPanelText(1, m_sets->ListIndex() >= 0 ? m_sets->Item(m_sets->ListIndex()) : "");
  m_status->SetPanelText(3, text::IntToText(static_cast<int>(m_earningItems.size())));
  m_status->SetPanelText(5, text::IntToText(static_cast<int>(m_deductionItems.size())));
  m_status->SetPanelText(7, text::IntToText(static_cast<int>(m_chosen.names.size())));
}

void SetDesignWindow::ShowLists() {
  Fill(*m_earnings, m_earningItems);
  Fill(*m_deductions, m_deductionItems);
  Fill(*m_employees, m_chosen.names);
  Refresh();
}

void SetDesignWindow::ShowSet(int index) {
  if (m_keeping || index < 0 || index >= m_sets->ItemCount()) return;
  // Another set replaces the items, employees and accounts shown: changes
  // not saved go only when the operator says so; 否 keeps the set chosen.
  if (index != m_shownIndex && !MayDropEdits()) {
    m_keeping = true;
    m_sets->SetListIndex(m_shownIndex);
    m_keeping = false;
    return;
  }
  // A table that does not read shows no set: the boxes and the choice stay
  // as they were, never blank items that a save would store as the set's.
  const WageSetList sets = ReadWageSets(m_payroll.Context());
  if (!sets) {
    Say(shell::Outcome::Failure(sets.error(), shell::Icon::Error));
    m_keeping = true;  // the list goes back to the set shown
    m_sets->SetListIndex(m_shownIndex);
    m_keeping = false;
    return;
  }
  // The set of the record the item was read from (namesakes each show their
  // own); a name not saved yet has no items. When the record no longer
  // holds it, the list is read again with nothing chosen.
  const std::int64_t record = m_records[static_cast<std::size_t>(index)];
  const auto found = std::find_if(sets->sets.begin(), sets->sets.end(), [&](const StoredWageSet& stored) {
    return stored.record == record && stored.set.name == m_sets->Item(index);
  });
  if (record > 0 && found == sets->sets.end()) {
    Say(shell::Outcome::Failure("帐套“" + m_sets->Item(index) + "”已不在帐套表中，帐套列表已重新读取。",
                                shell::Icon::Error));
    m_readRecord = 0;
    m_keeping = true;
    ReloadSets(0);
    m_keeping = false;
    EmptyShownSet();
    MarkShown();
    return;
  }
  m_sets->SetListIndex(index);
  (void)FillAccountList();  // said when the window opened; the chart as it stands now
  const WageAccountSet s = record > 0 ? found->set : WageAccountSet{};
  m_read = s;  // what 保存帐套 compares the window's set with
  m_readRecord = record;
  m_earningItems = s.earnings;
  m_deductionItems = s.deductions;
  m_chosen = {s.employees, s.numbers};
  m_account->SetText(s.account);
  m_detail->SetText(s.detail);
  ListDetails();
  m_earningEntry->SetText("");
  m_deductionEntry->SetText("");
  ShowLists();
  MarkShown();
}

// No set's items, employees or accounts: a new set starts from nothing, and
// a set gone (deleted, or no longer in the table) leaves nothing behind that
// the next set would take as its own.
void SetDesignWindow::EmptyShownSet() {
  m_earningItems.clear();
  m_deductionItems.clear();
  m_chosen = {};
  m_account->SetText("");
  m_detail->SetText("");
  ListDetails();
  m_earningEntry->SetText("");
  m_deductionEntry->SetText("");
  ShowLists();
}

bool SetDesignWindow::NewSet(const std::string& typed) {
  const std::string name = text::NormalizeKeyText(typed);  // listed as it will be stored
  std::vector<std::string> names;
  for (int i = 0; i < m_sets->ItemCount(); ++i) names.push_back(m_sets->Item(i));
  WageAccountSet probe;
  probe.name = name;
  if (std::string refused = CheckWageSet(probe, names); !refused.empty()) {
    Say(refused);
    return false;
  }
  if (!MayDropEdits()) return false;
  m_readRecord = 0;
  m_keeping = true;
  m_sets->AddItem(name);
  m_records.push_back(0);
  m_sets->SetListIndex(m_sets->ItemCount() - 1);
  EmptyShownSet();
  m_keeping = false;
  MarkShown();
  return true;
}

void SetDesignWindow::AddItem(bool earning) {
  forms::Edit& entry = EntryBox(earning);
  const std::string item = entry.Text();
  if (item.empty() || !IsStorableListText(item)) {
    Say(item.empty() ? "请填写栏目名称" : "栏目名称不能含有“!”或“&”");
    return;
  }
  (earning ? m_earningItems : m_deductionItems).push_back(item);
  entry.SetText("");
  entry.SetFocus();
  ShowLists();
}

void SetDesignWindow::RemoveItem(bool earning) {
  forms::ListBox& box = earning ? *m_earnings : *m_deductions;
  std::vector<std::string>& items = earning ? m_earningItems : m_deductionItems;
  const int at = box.ListIndex();
  if (at < 0 || at >= static_cast<int>(items.size())) return;
  items.erase(items.begin() + at);
  ShowLists();
}

std::string SetDesignWindow::ShownItem() const {
  return m_shownIndex >= 0 && m_shownIndex < m_sets->ItemCount() ? m_sets->Item(m_shownIndex) : std::string();
}

// The set shown is the window's record (its list item, namesakes apart):
// 保存帐套, 删除帐套 and 编辑 act on it, and the set list must highlight it.
void SetDesignWindow::DeclareShownSet() {
  const auto itemKey = [this](int index) {
    return index >= 0 && index < m_sets->ItemCount() ? text::IntToText(index) + ":" + m_sets->Item(index)
                                                     : std::string();
  };
  uikit::RecordDeclaration declaration;
  declaration.shown = [this, itemKey] { return itemKey(m_shownIndex); };
  declaration.shownName = [this] { return "帐套“" + ShownItem() + "”"; };
  declaration.choosers = {{"结构列表", [this, itemKey] { return itemKey(m_sets->ListIndex()); },
                           [this, itemKey] { return itemKey(m_shownIndex); }}};
  declaration.stored = {StoredSet()};
  DeclareRecord(std::move(declaration));
}

// What 保存帐套 stores of the set shown: its gzzt.edb record, found by the
// name the list shows (a name not saved yet has none), with the items and
// employees of the three lists and the two accounts. No box names the set:
// the list alone chooses it.
uikit::StoredRecord SetDesignWindow::StoredSet() {
  uikit::StoredRecord record;
  record.table = m_payroll.Context().WageSetPath();
  record.password = [this] { return shell::DecipherPassword(m_payroll.Context().books.databasePassword); };
  record.key = {{set_field::Name, [this] { return ShownRecord() > 0 ? ShownItem() : std::string(); }}};
  record.boxes = {{set_field::Account, [this] { return m_account->Text(); }},
                  {set_field::Detail, [this] { return m_detail->Text(); }}};
  // Each list is one "!"-joined text: a grid of one row, an item a cell.
  const auto listed = [](const forms::ListBox* box) {
    return [box] {
      std::vector<std::string> items;
      for (int i = 0; i < box->ItemCount(); ++i) items.push_back(box->Item(i));
      return std::vector<std::vector<std::string>>{items};
    };
  };
  record.gridTexts = {{set_field::Employees, "", "!", listed(m_employees), {}, {}},
                      {set_field::Earnings, "", "!", listed(m_earnings), {}, {}},
                      {set_field::Deductions, "", "!", listed(m_deductions), {}, {}}};
  return record;
}

bool SetDesignWindow::NameKeptByNamesake(int item) const {
  for (int i = 0; i < m_sets->ItemCount(); ++i)
    if (i != item && m_records[static_cast<std::size_t>(i)] > 0 && m_sets->Item(i) == m_sets->Item(item)) return true;
  return false;
}

std::int64_t SetDesignWindow::ShownRecord() const {
  return m_shownIndex >= 0 && m_shownIndex < static_cast<int>(m_records.size())
             ? m_records[static_cast<std::size_t>(m_shownIndex)]
             : 0;
}

WageAccountSet SetDesignWindow::Current() const {
  WageAccountSet s;
  s.name = ShownItem();
  s.employees = m_chosen.names;
  s.numbers = m_chosen.numbers;
  s.earnings = m_earningItems;
  s.deductions = m_deductionItems;
  s.account = m_account->Text();
  s.detail = m_detail->Text();
  return s;
}

void SetDesignWindow::SaveSet() {
  if (!shell::MayRunNow(m_payroll.Context().session, shell::Permission::Payroll, Handle())) return;
  const int at = m_shownIndex;
  if (at < 0) {
    Say("未选择要保存的帐套名");
    return;
  }
  // A stored set is written into the record it was read from, whatever
  // other records are named (namesakes left by an older file each keep
  // their own); a new set may take no name another set of the list has.
  const std::int64_t loaded = ShownRecord();
  std::vector<std::string> others;
  for (int i = 0; i < m_sets->ItemCount() && loaded == NewWageSet; ++i)
    if (i != at) others.push_back(m_sets->Item(i));
  const WageAccountSet s = Current();
  if (std::string refused = CheckWageSet(s, others); !refused.empty()) {
    Say(refused);
    return;
  }
  std::int64_t record = 0;
  // Only what the window changed since it showed the set is written; the
  // rest is the record's as it stands (科目设置 may have renamed the account
  // the set posts to meanwhile).
  // (A set the window did not read from its record, such as the one the
  // list moves to when an unsaved name is deleted, is the window's whole.)
  const shell::Outcome done = loaded != NewWageSet && m_readRecord == loaded
                                  ? SaveWageSetEdits(m_payroll.Context(), m_read, s, loaded, &record)
                                  : SaveWageSetAt(m_payroll.Context(), s, loaded, &record);
  if (done.ok) {
    m_saved = true;
    m_payroll.FollowStoredSets();  // a new set is listed there at once
    // The list shows the set as stored, in the store's order.
    m_keeping = true;
    ReloadSets(record, at);
    m_keeping = false;
    MarkShown();
    // The window shows the set as stored: an account left empty shows the
    // default the store gave it.
    ShowSet(m_sets->ListIndex());
  }
  Say(done);
}

void SetDesignWindow::DeleteSet() {
  if (!shell::MayRunNow(m_payroll.Context().session, shell::Permission::Payroll, Handle())) return;
  const int at = m_shownIndex;
  if (at < 0 || at >= m_sets->ItemCount()) {
    Say("请选择要删除的帐套");
    return;
  }
  const std::string name = m_sets->Item(at);
  const std::int64_t record = m_records[static_cast<std::size_t>(at)];
  // 工资管理 holding typed wages of this set that are not saved: the
  // deletion refuses before it asks anything, naming the set and the month.
  // The typed month is the operator's work in another window; it is saved
  // or dropped there, by its own 保存 or question, never here unseen. (A
  // namesake left in the table keeps the name, and the month stays its.)
  if (record > 0 && m_payroll.IsOpen() && !NameKeptByNamesake(at)) {
    if (const std::string month = m_payroll.UnsavedMonthOfSet(name); !month.empty()) {
      Say(shell::Outcome::Failure("工资管理中帐套“" + name + "”" + month +
                                      "的工资尚未保存，不能删除该帐套。请先在工资管理中保存或放弃这些修改。",
                                  shell::Icon::Error));
      return;
    }
  }
  const shell::LoggedInOperator& who = m_payroll.Context().session;
  if (!shell::AskThenMayRun(who, shell::Permission::Payroll, Handle(), "即将删除工资帐套“" + name + "”，请确认操作", 1))
    return;
  if (record > 0) {
    // A stored set: exactly the record the list item was read from. The
    // second question is answered either way, and the right judged after it.
    const bool withTables = uikit::ShowSkinMessageBox(Handle(), "要同时删除本帐套的工资记录吗？", 1) == uikit::MsgBoxOk;
    if (!shell::MayRunNow(who, shell::Permission::Payroll, Handle())) return;
    const shell::Outcome done = DeleteWageSet(m_payroll.Context(), record, name, withTables);
    Say(done);  // a failure, or a deletion kept with something left for the next start
    if (!done.ok) return;
    // 工资管理 follows in the same change: the set leaves its list, and a
    // month of it shown goes.
    m_payroll.FollowStoredSets(name);
  }
  m_readRecord = 0;
  m_keeping = true;  // the set is gone with what was changed in it
  m_sets->RemoveItem(at);
  m_records.erase(m_records.begin() + at);
  // Record numbers after the deleted one have moved.
  if (record > 0) ReloadSets(0);
  // No set is shown until one is chosen: the emptied lists are never taken
  // for the set the list would highlight next, which 保存帐套 would overwrite.
  m_sets->SetListIndex(-1);
  m_keeping = false;
  EmptyShownSet();
  MarkShown();
}

void SetDesignWindow::ReloadSets(std::int64_t selectRecord, int savedItem) {
  // Names never saved stay at the end, in their order; the item just saved
  // (savedItem) is now one of the stored sets.
  std::vector<std::string> unsaved;
  for (int i = 0; i < m_sets->ItemCount(); ++i)
    if (m_records[static_cast<std::size_t>(i)] == 0 && i != savedItem) unsaved.push_back(m_sets->Item(i));
  m_sets->Clear();
  m_records.clear();
  int selected = -1;
  const WageSetList sets = ReadWageSets(m_payroll.Context());
  if (!sets) Say(shell::Outcome::Failure(sets.error(), shell::Icon::Error));
  for (const StoredWageSet& stored : sets ? sets->sets : std::vector<StoredWageSet>{}) {
    if (stored.record == selectRecord) selected = m_sets->ItemCount();
    m_sets->AddItem(stored.set.name);
    m_records.push_back(stored.record);
  }
  if (sets && !sets->leftOut.empty()) Say(sets->leftOut, shell::WarningIcon);
  for (const std::string& name : unsaved) {
    m_sets->AddItem(name);
    m_records.push_back(0);
  }
  if (selected >= 0) m_sets->SetListIndex(selected);
  Refresh();
}

void SetDesignWindow::ChooseEmployees() {
  if (m_shownIndex < 0) {
    Say("请选择一个帐套");
    return;
  }
  payroll::ChooseEmployees(m_payroll.Context(), Handle(), m_chosen);
  ShowLists();
}

void OpenSetDesignWindow(PayrollWindow& payroll) {
  auto window = std::make_shared<SetDesignWindow>(payroll);
  window->Form().Show(payroll.Handle());
  payroll.Own(window);
}

}  // namespace yj::payroll
