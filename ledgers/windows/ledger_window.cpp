// The three-column ledger and general ledger windows. See ledger_window.h.
#include "ledgers/windows/ledger_window.h"

#include <algorithm>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/posting_tables.h"
#include "ledgers/windows/ledger_look.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/windows/control_table.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_list_view.h"

namespace yj::ledgers {

namespace {

// The window's name and caption.
const char* Caption(LedgerKind kind) { return kind == LedgerKind::General ? "总分类账" : "三栏明细账"; }

constexpr int ListWidth = 150;
constexpr int Top = shell::CaptionHeight;
constexpr int ViewerTop = Top + 88;
constexpr const char* DetailMarginDefault = "27,9,15,15,0.8,0.5,1,A4,29.7,21";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

struct LedgerWindow::Controls {
  forms::Label* title = nullptr;
  forms::Edit* year = nullptr;
  forms::Edit* firstMonth = nullptr;
  forms::Edit* lastMonth = nullptr;
  forms::Edit* search = nullptr;
  uikit::SkinListView accounts;                   // 科目列表
  std::unique_ptr<uikit::SkinListView> details;  // 明细科目列表, the three-column ledger's
  std::vector<std::string> captions;
  std::vector<std::unique_ptr<uikit::SkinImageButton>> buttons;
  forms::Button* functionMenu = nullptr;  // the general ledger's menu 功能
  std::unique_ptr<report::ReportViewer> viewer;
};

LedgerWindow::LedgerWindow(const LedgerContext& context, LedgerKind kind)
    : WindowFrame(Caption(kind), Caption(kind), 1100, 680 + Top),
      m_context(context),
      m_kind(kind),
      m_controls(std::make_unique<Controls>()) {
  PlaceFormControls();
  m_controls->viewer = std::make_unique<report::ReportViewer>(Form().Handle(), 8, ViewerTop, 900, 560);
  WireEvents();
  ShowEmptyLedger();
  ApplySkin(LedgerLook());
  CreateDrawnControls();
  FillAccounts("");
  DeclareShownLedger();
  Layout(Form().Width(), Form().Height());
}

// The title and the period boxes of every ledger, the general ledger's menu
// button 功能, and the box that finds an account by its shortcut (moved
// under the account list by Layout).
void LedgerWindow::PlaceFormControls() {
  const bool general = m_kind == LedgerKind::General;
  forms::Form& f = Form();
  Controls& c = *m_controls;
  c.title = &AddLedgerTitle(f, general ? "    砚霁软件总分类账" : "    砚霁软件三栏明细账", Top);
  const PeriodBoxes period = AddPeriodBoxes(f, Top + 52);
  c.year = period.year;
  c.firstMonth = period.firstMonth;
  c.lastMonth = period.lastMonth;
  c.captions =
      general ? std::vector<std::string>{"打印", "预览", "调出", "打开"} : std::vector<std::string>{"打印", "预览", "打开"};
  using enum shell::EntryKind;
  // The menu 功能 holds the four commands of the buttons.
  if (general) shell::PlaceControls(f, {{Button, "功能", "功能", 416, Top + 52, 52, 24, {}, &c.functionMenu}});
  shell::PlaceControls(f, {
      {Edit, "查询框", "", 0, 400, ListWidth, 24, text::FieldKind::Text("快捷码", 40), &c.search},
  });
  if (c.functionMenu) c.functionMenu->SetTooltip("打印、预览、调出、打开");
  c.search->SetTooltip("输入快捷码查找科目");
}

void LedgerWindow::WireEvents() {
  Controls& c = *m_controls;
  if (c.functionMenu) c.functionMenu->OnClick = [this] { ShowFunctionMenu(); };
  c.search->OnChange = [this] { FilterAccounts(); };
  c.search->OnClick = [this] { ResetAccountList(); };
  // In the three-column ledger a chosen account holds the list until Enter
  // lets typing filter again; in the general ledger a key does nothing more.
  if (m_kind == LedgerKind::ThreeColumn) c.search->OnEnter = [this] { ClearAccountSelection(); };
  Form().OnResize = [this](int width, int height) { Layout(width, height); };
}

// The empty ledger the window opens on.
void LedgerWindow::ShowEmptyLedger() {
  const bool general = m_kind == LedgerKind::General;
  m_report = std::make_shared<report::Report>();
  m_query = {m_context.books, general ? LedgerSource::Summaries : LedgerSource::Vouchers, "", "1", "1", "", "", "真"};
  if (PrepareLedgerReport(*m_report, m_query, m_book, m_context.books.organizationName).ok) {
    m_controls->viewer->Attach(m_report);
    m_controls->viewer->Start();
  }
}

// The command buttons on the banner and the account lists beside the
// viewer, drawn on the skin; a click on a list row chooses the account, a
// click on a button runs its command.
void LedgerWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  c.buttons = CreateLedgerCommands(Handle(), c.captions, Top + 4);
  CreateLedgerList(Handle(), c.accounts, "科目列表", " 一级科目 ", ListWidth, 4);
  c.accounts.SetRowClickHandler([this](int row) {
    if (row > 0) GeneralAccountChosen();
  });
  if (m_kind == LedgerKind::ThreeColumn) {
    c.details = std::make_unique<uikit::SkinListView>();
    CreateLedgerList(Handle(), *c.details, "明细科目列表", " 明细科目 ", ListWidth, 4);
    c.details->SetRowClickHandler([this](int row) {
      if (row > 0) DetailAccountChosen();
    });
  }
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::ImageButton) return;
    for (std::size_t i = 0; i < m_controls->buttons.size(); ++i)
      if (m_controls->buttons[i]->Id() == id) RunCommand(m_controls->captions[i]);
  };
}

// The viewer goes before the frame destroys the window it stands in, and
// the window before the drawn controls it holds.
LedgerWindow::~LedgerWindow() {
  m_controls->viewer.reset();
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

report::ReportViewer& LedgerWindow::Viewer() { return *m_controls->viewer; }

void LedgerWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  const int buttons = static_cast<int>(c.buttons.size());
  for (int i = 0; i < buttons; ++i) c.buttons[std::size_t(i)]->Move(float(width - 62 * buttons - 20 + 62 * i));
  const int viewerHeight = std::max(100, height - ViewerTop - 8);
  win::MoveWindow(c.viewer->Window(), 8, ViewerTop, std::max(100, width - 24 - ListWidth), viewerHeight, true);
  const int left = width - ListWidth - 8;
  if (c.details) {
    const int listHeight = viewerHeight * 2 / 3 - 2 - 24;
    c.accounts.Move(float(left), float(ViewerTop), float(ListWidth), float(listHeight));
    c.search->Move(left, ViewerTop + listHeight, ListWidth, 24);
    c.details->Move(float(left), float(ViewerTop + listHeight + 28), float(ListWidth), float(viewerHeight / 3 - 6));
  } else {
    c.accounts.Move(float(left), float(ViewerTop), float(ListWidth), float(viewerHeight - 28));
    c.search->Move(left, ViewerTop + viewerHeight - 24, ListWidth, 24);
  }
}

void LedgerWindow::FillAccounts(const std::string& prefix) {
  uikit::SkinListView& list = m_controls->accounts;
  list.ClearRows();
  m_shown.clear();
  for (std::size_t i = 0; i < m_context.accountTable.size(); ++i) {
    const auto& row = m_context.accountTable[i];
    if (row.name.empty()) continue;  // rows without a 总账科目 are not listed
    if (!prefix.empty() && !StartsWith(row.shortcut, prefix)) continue;
    list.InsertRow(std::nullopt, row.name);
    m_shown.push_back(static_cast<int>(i));
  }
  // The account of the ledger shown stays highlighted while it is listed.
  list.SelectRowByText(m_shownAccount);
}

void LedgerWindow::FilterAccounts() {
  // In the three-column ledger typing does not filter while an account is
  // chosen (Enter or a click in the box clears the choice first).
  if (m_kind == LedgerKind::ThreeColumn && m_accountHeld) return;
  FillAccounts(m_controls->search->Text());
}

// Enter in 查询框 ends the choice: the detail list of the account goes, and
// the list follows the box again (an emptied box lists every account).
void LedgerWindow::ClearAccountSelection() {
  m_accountHeld = false;
  if (m_controls->details) m_controls->details->ClearRows();
  m_detailsOf.clear();
  FillAccounts(m_controls->search->Text());
}

void LedgerWindow::ResetAccountList() {
  m_accountHeld = false;
  FillAccounts("");
  if (!m_controls->search->Text().empty()) m_controls->search->SetText("");
  m_controls->search->SetFocus();
}

void LedgerWindow::RunCommand(const std::string& command) {
  if (command == "打印") PrintClicked();
  else if (command == "预览") PreviewClicked();
  else if (command == "打开") OpenClicked();
  // 调出 has nothing to recall.
}

void LedgerWindow::ShowFunctionMenu() {
  static constexpr const char* Items[] = {"打印", "预览", "调出", "打开"};
  const win::HMENU menu = win::CreatePopupMenu();
  for (std::size_t i = 0; i < std::size(Items); ++i)
    win::AppendMenu(menu, win::MF_STRING, i + 1, Items[i]);
  win::Point at{m_controls->functionMenu->Left(), m_controls->functionMenu->Top() + m_controls->functionMenu->Height()};
  at = win::ClientToScreen(Handle(), at);
  const int chosen = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, at.x, at.y, Handle());
  win::DestroyMenu(menu);
  if (chosen >= 1 && chosen <= static_cast<int>(std::size(Items))) RunCommand(Items[chosen - 1]);
}

bool LedgerWindow::SelectAccount(const std::string& name) {
  return m_controls->accounts.ChooseRow(m_controls->accounts.FindRowByText(name));
}

bool LedgerWindow::SelectDetailAccount(int row) {
  return m_controls->details && m_controls->details->ChooseRow(row);
}

const shell::AccountTableRow* LedgerWindow::SelectedAccount() const {
  const int row = m_controls->accounts.SelectedRow();
  if (row < 1 || row > static_cast<int>(m_shown.size())) return nullptr;
  return &m_context.accountTable[std::size_t(m_shown[std::size_t(row - 1)])];
}

const shell::AccountTableRow* LedgerWindow::AccountNamed(const std::string& name) const {
  for (const shell::AccountTableRow& row : m_context.accountTable)
    if (!name.empty() && row.name == name) return &row;
  return nullptr;
}

// Both lists back on the ledger shown: the account list on its account,
// the detail list on its detail account while it lists that account's.
void LedgerWindow::PutBackHighlights() {
  Controls& c = *m_controls;
  c.accounts.SelectRowByText(m_shownAccount);
  if (c.details) c.details->SelectRowByText(m_detailsOf == m_shownAccount ? m_shownDetail : std::string());
}

// The ledger shown is the window's record: the account list must highlight
// its account and the detail list its detail account (as a pair with the
// account the detail list was filled for), each while it lists it; its
// period is that of the boxes when it was read.
void LedgerWindow::DeclareShownLedger() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    return m_shownAccount.empty() ? std::string()
                                  : m_shownAccount + "\\" + m_shownDetail + "|" + m_query.yearText + "|" +
                                        m_query.firstMonthText + "|" + m_query.lastMonthText;
  };
  declaration.shownName = [this] {
    return m_shownDetail.empty() ? m_shownAccount : m_shownAccount + " 明细科目：" + m_shownDetail;
  };
  declaration.choosers.push_back(
      {"科目列表", [&c] { return c.accounts.SelectedText(); },
       [this, &c] { return c.accounts.FindRowByText(m_shownAccount) > 0 ? m_shownAccount : ""; }});
  if (c.details)
    declaration.choosers.push_back({"明细科目列表",
                                    [this, &c] {
                                      const std::string detail = c.details->SelectedText();
                                      return detail.empty() ? std::string() : m_detailsOf + "\\" + detail;
                                    },
                                    [this, &c] {
                                      const bool listed = !m_shownDetail.empty() && m_detailsOf == m_shownAccount &&
                                                          c.details->FindRowByText(m_shownDetail) > 0;
                                      return listed ? m_shownAccount + "\\" + m_shownDetail : std::string();
                                    }});
  // The period boxes name the period of the ledger shown; typed over, they
  // load nothing until 打开 or a click on an account reads them.
  for (uikit::RecordChooser& box :
       PeriodChoosers({c.year, c.firstMonth, c.lastMonth}, [this]() -> std::optional<PeriodTexts> {
         if (m_shownAccount.empty()) return std::nullopt;
         return PeriodTexts{m_query.yearText, m_query.firstMonthText, m_query.lastMonthText};
       }))
    declaration.choosers.push_back(std::move(box));
  DeclareRecord(std::move(declaration));
}

// A click on a listed account shows its ledger and lists its detail
// accounts; a click that shows nothing puts the highlight back and leaves
// the detail list on the ledger shown: it follows only what is loaded.
void LedgerWindow::GeneralAccountChosen() {
  const shell::AccountTableRow* account = SelectedAccount();
  if (m_busy || !account || !RunQuery(*account, "")) {  // a refilled list chooses nothing
    PutBackHighlights();
    return;
  }
  m_accountHeld = true;
  if (!m_controls->details) return;
  // The detail accounts of the account shown, from slkm.edb.
  uikit::SkinListView& details = *m_controls->details;
  details.ClearRows();
  m_detailsOf = account->name;
  // A unit without detail accounts has no slkm.edb yet: nothing to list.
  const std::string path = fs::JoinPath(m_context.books.folder, accounts::DetailAccountTableName);
  accounts::LeftOut leftOut;
  const Status read = ScanBookTable(
      path, m_context.books.databasePassword,
      [&](const store::RecordView& r) {
        if (r.Text("总账科目") == account->name) details.InsertRow(std::nullopt, r.Text("明细科目"));
        return true;
      },
      leftOut);
  if (!read) Say(read.error, shell::ErrorIcon);
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

// A click on a detail account shows it under the account the detail list
// was filled for, never under a row the account list highlights since.
void LedgerWindow::DetailAccountChosen() {
  if (!m_controls->details) return;
  const std::string detail = m_controls->details->SelectedText();
  const shell::AccountTableRow* account = AccountNamed(m_detailsOf);
  if (m_busy || detail.empty() || !account || !RunQuery(*account, detail)) PutBackHighlights();
}

void LedgerWindow::OpenClicked() {
  if (m_busy) return;
  const shell::AccountTableRow* account = SelectedAccount();
  if (!account) {
    Say("没有选择打开科目");
    return;
  }
  const std::string detail =
      m_controls->details && m_detailsOf == account->name ? m_controls->details->SelectedText() : std::string();
  RunQuery(*account, detail);
}

bool LedgerWindow::RunQuery(const shell::AccountTableRow& account, const std::string& detail) {
  Controls& c = *m_controls;
  const Result<PeriodTexts> period = ReadPeriod(c.year->Text(), c.firstMonth->Text(), c.lastMonth->Text());
  if (!period) {
    Say(period.error());
    return false;
  }
  m_busy = true;
  c.viewer->Stop();
  LedgerQuery query{m_context.books,
                    m_kind == LedgerKind::General ? LedgerSource::Summaries : LedgerSource::Vouchers,
                    period->yearText,
                    period->firstMonthText,
                    period->lastMonthText,
                    account.name,
                    detail,
                    account.direction};
  m_query = query;
  m_book = BuildLedgerBook(m_query);
  auto fresh = std::make_shared<report::Report>();
  const auto loaded = PrepareLedgerReport(*fresh, m_query, m_book, m_context.books.organizationName);
  if (loaded.ok) {
    m_report = fresh;
    m_shownAccount = account.name;
    m_shownDetail = detail;
    PutBackHighlights();
    c.viewer->Attach(m_report);
    c.viewer->Start();
  }
  m_busy = false;
  if (!loaded.ok) Say(loaded.error, shell::ErrorIcon);
  for (const shell::Outcome& said : LeftOutOutcomes(m_book.leftOut)) Say(said);
  return loaded.ok;
}

// The three-column ledger prints with the unit's 总账格式 margins; the
// general ledger with its template's page.
void LedgerWindow::ApplyPageSetup() {
  if (!m_report || m_kind != LedgerKind::ThreeColumn) return;
  const std::string text = ini::ReadIniString(fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "总账格式", "边距文本", "");
  ApplyMarginItems(*m_report, text::SplitText(text.empty() ? DetailMarginDefault : text, ","), !text.empty());
}

void LedgerWindow::PrintClicked() {
  if (!m_report) return;
  ApplyPageSetup();
  const report::OutputResult printed = report::PrintDocument(report::Generate(*m_report));
  if (!printed && !printed.error.empty()) Say(printed.error, shell::ErrorIcon);  // a cancel says nothing
}

void LedgerWindow::PreviewClicked() {
  if (!m_report) return;
  ApplyPageSetup();
  report::PrintPreview(*m_report);
}

void OpenLedgerWindow(win::Hwnd owner, const LedgerContext& context, LedgerKind kind) {
  LedgerWindow window(context, kind);
  window.Form().ShowModal(owner);
}

}  // namespace yj::ledgers
