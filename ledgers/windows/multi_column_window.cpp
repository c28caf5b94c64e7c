// The multi-column ledger window. See multi_column_window.h.
#include "ledgers/windows/multi_column_window.h"

#include <algorithm>
#include <unordered_set>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_reports.h"
#include "ledgers/posting_tables.h"
#include "ledgers/windows/ledger_look.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/windows/print_settings_margin_window.h"
#include "shell/windows/routine_guard.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_list_view.h"

namespace yj::ledgers {

namespace {

constexpr const char* MultiMarginDefault = "22,2,27,9,0.8,0.5,1,A4,21.0,29.7";
constexpr int ListWidth = 160;
constexpr int Top = shell::CaptionHeight;
constexpr int ViewerTop = Top + 88;

}  // namespace

struct MultiColumnLedgerWindow::Controls {
  forms::Edit* year = nullptr;
  forms::Edit* firstMonth = nullptr;
  forms::Edit* lastMonth = nullptr;
  uikit::SkinListView accounts;  // 科目列表
  std::vector<std::unique_ptr<uikit::SkinImageButton>> buttons;
  std::unique_ptr<report::ReportViewer> viewer;
};

MultiColumnLedgerWindow::MultiColumnLedgerWindow(const LedgerContext& context)
    : WindowFrame("多栏帐薄打印", "多栏帐薄打印", 1100, 680 + Top),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  AddLedgerTitle(f, "    砚霁软件多栏明细账", Top);
  const PeriodBoxes period = AddPeriodBoxes(f, Top + 52);
  c.year = period.year;
  c.firstMonth = period.firstMonth;
  c.lastMonth = period.lastMonth;
  c.viewer = std::make_unique<report::ReportViewer>(f.Handle(), 8, ViewerTop, 900, 560);
  f.OnResize = [this](int width, int height) { Layout(width, height); };
  m_report = std::make_shared<report::Report>();
  MultiColumnQuery empty{m_context.books, "", "1", "1", "", "真"};
  if (PrepareMultiColumnReport(*m_report, empty, m_ledger, m_context.books.organizationName).ok) {
    c.viewer->Attach(m_report);
    c.viewer->Start();
  }
  ApplySkin(LedgerLook());
  CreateDrawnControls();
  DeclareShownLedger();
  {
    // Each multi-column account once, in dlkm.edb's order, with its side. A
    // unit without multi-column accounts has no dlkm.edb yet: an empty list.
    std::unordered_set<std::string> seen;
    const std::string path = fs::JoinPath(m_context.books.folder, accounts::ColumnAccountTableName);
    accounts::LeftOut leftOut;
    const Status read = ScanBookTable(
        path, m_context.books.databasePassword,
        [&](const store::RecordView& r) {
          std::string name = r.Text("总账科目");
          if (name.empty() || !seen.insert(name).second) return true;
          c.accounts.InsertRow(std::nullopt, name);
          m_sides.push_back(r.Text("方向"));
          return true;
        },
        leftOut);
    if (!read) Say(read.error, shell::ErrorIcon);
    if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
  }
  Layout(f.Width(), f.Height());
}

// The command buttons on the banner and the account list beside the viewer,
// drawn on the skin: 打印 previews, 打印设置 edits the margins, 打开 and a
// click on a listed account show its ledger.
void MultiColumnLedgerWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  c.buttons = CreateLedgerCommands(Handle(), {"打印", "打印设置", "打开"}, Top + 4);
  CreateLedgerList(Handle(), c.accounts, "科目列表", "科目列表", ListWidth, 8);
  c.accounts.SetRowClickHandler([this](int row) {
    if (row > 0) QueryClicked();
  });
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::ImageButton) return;
    const auto& buttons = m_controls->buttons;
    if (id == buttons[0]->Id()) PrintClicked();
    else if (id == buttons[1]->Id()) PrintSetupClicked();
    else if (id == buttons[2]->Id()) QueryClicked();
  };
}

// The viewer goes before the frame destroys the window it stands in, and
// the window before the drawn controls it holds.
MultiColumnLedgerWindow::~MultiColumnLedgerWindow() {
  m_controls->viewer.reset();
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

bool MultiColumnLedgerWindow::SelectFirstAccount() {
  uikit::SkinListView& list = m_controls->accounts;
  if (list.RowCount() == 0) return false;
  list.SelectedRow(1);
  list.EnsureRowVisible(1);
  QueryClicked();
  return true;
}

report::ReportViewer& MultiColumnLedgerWindow::Viewer() { return *m_controls->viewer; }

void MultiColumnLedgerWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  for (int i = 0; i < 3; ++i) c.buttons[std::size_t(i)]->Move(float(width - 3 * 64 - 20 + 64 * i));
  const int viewerHeight = std::max(100, height - ViewerTop - 8);
  win::MoveWindow(c.viewer->Window(), 8, ViewerTop, std::max(100, width - 24 - ListWidth), viewerHeight, true);
  c.accounts.Move(float(width - ListWidth - 8), float(ViewerTop), float(ListWidth), float(viewerHeight));
}

// 打开 or a click on a listed account: its ledger is shown, or the list's
// highlight goes back to the account of the ledger shown.
void MultiColumnLedgerWindow::QueryClicked() {
  if (!ShowChosenLedger()) m_controls->accounts.SelectRowByText(m_shownAccount);
}

// The ledger shown is the window's record: the account list highlights its
// account, and the period boxes name its period until typed over (打开 or
// a click on an account reads them).
void MultiColumnLedgerWindow::DeclareShownLedger() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    return m_shownAccount.empty() ? std::string()
                                  : m_shownAccount + "|" + m_shownPeriod.yearText + "|" + m_shownPeriod.firstMonthText +
                                        "|" + m_shownPeriod.lastMonthText;
  };
  declaration.shownName = [this] { return m_shownAccount; };
  declaration.choosers = {
      {"科目列表", [this] { return m_controls->accounts.SelectedText(); }, [this] { return m_shownAccount; }}};
  for (uikit::RecordChooser& box :
       PeriodChoosers({c.year, c.firstMonth, c.lastMonth}, [this]() -> std::optional<PeriodTexts> {
         if (m_shownAccount.empty()) return std::nullopt;
         return m_shownPeriod;
       }))
    declaration.choosers.push_back(std::move(box));
  DeclareRecord(std::move(declaration));
}

bool MultiColumnLedgerWindow::ShowChosenLedger() {
  if (m_busy) return false;
  Controls& c = *m_controls;
  const Result<PeriodTexts> period = ReadPeriod(c.year->Text(), c.firstMonth->Text(), c.lastMonth->Text());
  if (!period) {
    Say(period.error());
    return false;
  }
  const int row = c.accounts.SelectedRow() - 1;
  if (row < 0) {
    Say("没有填列科目");
    return false;
  }
  const std::string account = c.accounts.CellText(row + 1, 1);
  const std::optional<std::string> templatePath =
      accounts::AccountTablePath(m_context.books.folder, account, accounts::ApportionedTemplateSuffix);
  if (!templatePath) {
    Say("科目名称不能用作文件名，不能打开本科目：" + account);
    return false;
  }
  const fs::Look columns = fs::FileExists(*templatePath);
  if (columns.Failed()) {
    Say(columns.Why(), shell::ErrorIcon);
    return false;
  }
  if (columns.NotThere()) {
    Say("未创建本科目多栏结构，请从科目设置中创建");
    return false;
  }
  m_busy = true;
  c.viewer->Stop();
  MultiColumnQuery query{m_context.books,
                         period->yearText,
                         period->firstMonthText,
                         period->lastMonthText,
                         account,
                         row < int(m_sides.size()) ? m_sides[std::size_t(row)] : std::string()};
  MultiColumnLedger ledger = BuildMultiColumnLedger(query);
  // A table that exists but could not be read, and damaged lines, are
  // named whatever the ledger shows: their lines are missing from it.
  const std::vector<shell::Outcome> leftOut = LeftOutOutcomes(ledger.leftOut);
  const shell::Outcome outcome = ledger.outcome;
  std::string failure;
  if (outcome.ok) {
    m_ledger = std::move(ledger);
    auto fresh = std::make_shared<report::Report>();
    const auto loaded = PrepareMultiColumnReport(*fresh, query, m_ledger, m_context.books.organizationName);
    if (loaded.ok) {
      m_report = fresh;
      m_shownAccount = account;
      m_shownPeriod = *period;
      c.viewer->Attach(m_report);
      c.viewer->Start();
    } else {
      failure = loaded.error;
    }
  }
  m_busy = false;
  if (!failure.empty()) Say(failure, shell::ErrorIcon);
  for (const shell::Outcome& said : leftOut) Say(said);
  Say(outcome);
  return outcome.ok && failure.empty();
}

void MultiColumnLedgerWindow::PrintClicked() {
  if (!m_report) return;
  const std::string text = ini::ReadIniString(fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "多栏格式", "边距文本", "");
  ApplyMarginItems(*m_report, text::SplitText(text.empty() ? MultiMarginDefault : text, ","), !text.empty());
  report::PrintPreview(*m_report);
}

// The margins are the unit's settings: written only while the operator
// still holds 多栏帐薄's right, as the operator table stands now.
void MultiColumnLedgerWindow::PrintSetupClicked() {
  if (!shell::MayRunNow(m_context.session, shell::GuardedRoutine::MultiColumnLedger, Handle())) return;
  shell::OpenMarginSetupWindow(fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "多栏格式",
                               MultiMarginDefault, [this](win::Hwnd over) {
                                 return shell::MayRunNow(m_context.session, shell::GuardedRoutine::MultiColumnLedger,
                                                         over);
                               });
}

void OpenMultiColumnLedgerWindow(win::Hwnd owner, const LedgerContext& context) {
  MultiColumnLedgerWindow window(context);
  window.Form().ShowModal(owner);
}

}  // namespace yj::ledgers
