// The account summary window. See account_summary_window.h.
#include "ledgers/windows/account_summary_window.h"
#include "accounts/windows/year_end_window.h"

#include <algorithm>

#include "ledgers/ledger_reports.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/posting_tables.h"
#include "ledgers/windows/ledger_look.h"
#include "ledgers/windows/period_boxes.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/books/number_box.h"
#include "shell/windows/control_table.h"
#include "shell/windows/launchers.h"
#include "shell/windows/print_settings_margin_window.h"
#include "shell/windows/routine_guard.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::ledgers {

namespace {

constexpr const char* SummaryMarginDefault = "20,20,15,15,8,5,0,A4,21.0,29.7";
constexpr int ListWidth = 240;
constexpr int Top = shell::CaptionHeight;
constexpr int ViewerTop = Top + 122;
constexpr const char* Commands[] = {"打印", "打印设置", "修改", "删除", "保存", "汇总", "年末结转"};

// The year and month the boxes name, each read by its box's rule; none
// while either holds no year or month ("2024.5", a month typed over).
struct BoxPeriod {
  double year = 0, month = 0;
};
std::optional<BoxPeriod> ReadBoxPeriod(const SummaryBoxes& b) {
  const text::NumberReading year = text::ReadYear(b.year), month = text::ReadMonth(b.month);
  if (!year.ok || !month.ok) return std::nullopt;
  return BoxPeriod{year.value, month.value};
}

}  // namespace

struct AccountSummaryWindow::Controls {
  forms::Edit* boxes[5] = {};  // 年度, 月份 (a list beside it), 从第, 到第, 汇
  forms::ComboBox* months = nullptr;
  forms::Edit* signatures[4] = {};
  forms::Label* signatureLabels[4] = {};
  forms::Label* count = nullptr;
  forms::ListBox* list = nullptr;  // 列表框2
  std::vector<std::unique_ptr<uikit::SkinImageButton>> buttons;
  std::unique_ptr<report::ReportViewer> viewer;
};

AccountSummaryWindow::AccountSummaryWindow(const LedgerContext& context)
    : WindowFrame("科目汇总表", "科目汇总表", 1100, 700 + Top), m_context(context), m_controls(std::make_unique<Controls>()) {
  PlaceFormControls();
  m_controls->viewer = std::make_unique<report::ReportViewer>(Form().Handle(), 8, ViewerTop, 800, 500);
  m_controls->viewer->mayOutput = [this] { return SheetOutput(); };
  ShowFirstPeriod();
  WireEvents();
  const fs::Look vouchers = fs::FileExists(m_context.books.VoucherTablePath());
  if (vouchers.Failed()) {
    m_usable = false;
    Say(vouchers.Why(), shell::ErrorIcon);
  } else if (vouchers.NotThere()) {
    m_usable = false;
    forms::MessageBox(Handle(), "尚未创建本年凭证，因此也不能汇总", "提示：");
  } else if (const Status created = EnsureSummaryTable(ZzkPath(), m_context.books.databasePassword); !created) {
    m_usable = false;
    Say(created.error, shell::ErrorIcon);
  }
  MonthChosen();
  ShowStoredRows({});  // the empty sheet: nothing to write
  m_kept = Typed();    // nothing is typed yet
  // The close button, Esc and 锁定 (WM_CLOSE) ask before typed work goes.
  Form().OnMayClose = [this] { return MayDropWork(); };
  ApplySkin(LedgerLook());
  CreateCommands();
  DeclareShownSummary();
  Layout(Form().Width(), Form().Height());
}

// The title; the row 年度 [ ] 月份 [ ] 从第 [ ] 号 到第 [ ] 号 汇 [ ] 号 with the
// voucher count under it; the four signatures (placed by Layout) and the
// list of stored summaries beside the viewer.
void AccountSummaryWindow::PlaceFormControls() {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  AddLedgerTitle(f, "    砚霁软件科目汇总表", Top);
  using enum shell::EntryKind;
  using text::FieldKind;
  constexpr shell::EntryFlag Clear = shell::EntryFlag::Transparent;
  constexpr int Row = Top + 52;
  shell::PlaceControls(
      f, {
             {Label, "标签1", "年度", 10, Row + 2, 50, 22, {}, {}, Clear},
             {Label, "标签2", "月份", 110, Row + 2, 50, 22, {}, {}, Clear},
             {Label, "标签3", "从第", 210, Row + 2, 50, 22, {}, {}, Clear},
             {Label, "标签4", "号 到第", 310, Row + 2, 50, 22, {}, {}, Clear},
             {Label, "标签5", "号 汇", 410, Row + 2, 50, 22, {}, {}, Clear},
             {Label, "标签6", "号", 510, Row + 2, 50, 22, {}, {}, Clear},
             {Edit, "年度框", " ", 60, Row, 46, 24, FieldKind::Year("年度"), &c.boxes[0]},
             {DropDownList, "月份框", "", 160, Row, 46, 24, {}, &c.months},
             {Edit, "从第框", " ", 260, Row, 46, 24, FieldKind::WholeNumber("从第", 1, 999999), &c.boxes[2]},
             {Edit, "到第框", " ", 360, Row, 46, 24, FieldKind::WholeNumber("到第", 1, 999999), &c.boxes[3]},
             {Edit, "汇框", " ", 460, Row, 46, 24, SummaryNumberBoxField(), &c.boxes[4]},
             {Label, "凭证张数", "", 14, Top + 86, 400, 22, {}, &c.count, Clear},
             {Label, "签名标签1", "会计主管：", 0, 0, 70, 22, {}, &c.signatureLabels[0]},
             {Edit, "电子会计主管框", "", 0, 0, 76, 22, FieldKind::Text("会计主管", 20), &c.signatures[0]},
             {Label, "签名标签2", "出纳：", 0, 0, 70, 22, {}, &c.signatureLabels[1]},
             {Edit, "电子出纳框", "", 0, 0, 76, 22, FieldKind::Text("出纳", 20), &c.signatures[1]},
             {Label, "签名标签3", "审核：", 0, 0, 70, 22, {}, &c.signatureLabels[2]},
             {Edit, "电子审核框", "", 0, 0, 76, 22, FieldKind::Text("审核", 20), &c.signatures[2]},
             {Label, "签名标签4", "制单：", 0, 0, 70, 22, {}, &c.signatureLabels[3]},
             {Edit, "电子制单框", m_context.books.operatorName, 0, 0, 76, 22, FieldKind::Text("制单", 20),
              &c.signatures[3]},
             {ListBox, "列表框2", "", 0, ViewerTop, ListWidth, 400, {}, &c.list},
         });
}

// The period boxes open on this year and month.
void AccountSummaryWindow::ShowFirstPeriod() {
  Controls& c = *m_controls;
  for (int m = 1; m <= 12; ++m) c.months->AddItem(std::to_string(m));
  c.boxes[0]->SetText(TodayYearText());
  c.months->SetListIndex(std::stoi(TodayMonthText()) - 1);
}

void AccountSummaryWindow::WireEvents() {
  Controls& c = *m_controls;
  c.list->OnSelect = [this] { StoredSummaryChosen(); };
  Form().OnResize = [this](int width, int height) { Layout(width, height); };
  c.months->OnSelect = [this] { MonthChosen(); };
  // The voucher count and the stored summaries follow the 年度 box as they
  // follow the month list.
  c.boxes[0]->OnChange = [this] {
    const SummaryBoxes b = Boxes();
    if (m_controls->count->Text().rfind(b.year + "年" + b.month + "月", 0) != 0) MonthChosen();
  };
}

// The seven commands, drawn on the banner; a click runs the command.
void AccountSummaryWindow::CreateCommands() {
  m_controls->buttons = CreateLedgerCommands(Handle(), {std::begin(Commands), std::end(Commands)}, 68);
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::ImageButton) return;
    const auto& buttons = m_controls->buttons;
    const auto clicked = std::find_if(buttons.begin(), buttons.end(), [id](const auto& b) { return b->Id() == id; });
    switch (clicked - buttons.begin()) {
      case 0: PrintClicked(); break;
      case 1: PrintSetupClicked(); break;
      case 2: ModifyClicked(); break;
      case 3: DeleteClicked(); break;
      case 4: SaveClicked(); break;
      case 5: ComputeClicked(); break;
      case 6: YearEndClicked(); break;
      default: break;
    }
  };
}

// The viewer goes before the frame destroys the window it stands in, and
// the window before the drawn buttons it holds.
AccountSummaryWindow::~AccountSummaryWindow() {
  Form().OnMayClose = nullptr;
  m_controls->viewer.reset();
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

report::ReportViewer& AccountSummaryWindow::Viewer() { return *m_controls->viewer; }
std::string AccountSummaryWindow::ZzkPath() const {
  return fs::JoinPath(m_context.books.folder, SummaryTableName);
}

void AccountSummaryWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  const int n = static_cast<int>(c.buttons.size());
  for (int i = 0; i < n; ++i) c.buttons[std::size_t(i)]->Move(float(width - 64 * n - 12 + 64 * i));
  const int viewerWidth = std::max(200, width - 24 - ListWidth);
  const int viewerHeight = std::max(100, height - ViewerTop - 40);
  win::MoveWindow(c.viewer->Window(), 8, ViewerTop, viewerWidth, viewerHeight, true);
  c.list->Move(width - ListWidth - 8, ViewerTop, ListWidth, viewerHeight);
  const int left = std::max(8, (viewerWidth - 584) / 2 + 16);
  for (int i = 0; i < 4; ++i) {
    c.signatureLabels[i]->Move(left + 146 * i, height - 32, 70, 22);
    c.signatureLabels[i]->SetTransparent(true);
    c.signatures[i]->Move(left + 146 * i + 70, height - 34, 70, 24);
  }
}

SummaryBoxes AccountSummaryWindow::Boxes() const {
  const Controls& c = *m_controls;
  SummaryBoxes b;
  b.year = c.boxes[0]->Text();
  b.month = c.months->Text();
  b.first = c.boxes[2]->Text();
  b.last = c.boxes[3]->Text();
  b.number = text::Trim(c.boxes[4]->Text());
  for (int i = 0; i < 4; ++i) b.signatures[std::size_t(i)] = c.signatures[i]->Text();
  return b;
}

void AccountSummaryWindow::SetBoxes(const SummaryBoxes& b) {
  Controls& c = *m_controls;
  c.boxes[0]->SetText(b.year);
  const int month = static_cast<int>(text::TextToNumber(b.month));
  if (month >= 1 && month <= 12) c.months->SetListIndex(month - 1);
  c.boxes[2]->SetText(b.first);
  c.boxes[3]->SetText(b.last);
  c.boxes[4]->SetText(b.number);
  for (int i = 0; i < 4; ++i) c.signatures[i]->SetText(b.signatures[std::size_t(i)]);
}

void AccountSummaryWindow::ShowComputation(SummaryComputation computed) {
  m_computed = std::move(computed);
  ShowRows(m_computed.rows);
  m_sheetComputed = true;
}

void AccountSummaryWindow::ShowStoredRows(const std::vector<SummaryRow>& rows) {
  m_computed = {};
  ShowRows(rows);
}

// Nothing shown, nothing printed: the sheet of a summary deleted goes.
void AccountSummaryWindow::ShowNothing() {
  m_computed = {};
  m_shown.clear();
  m_sheetComputed = false;
  m_report.reset();
  m_controls->viewer->Stop();
}

void AccountSummaryWindow::ShowRows(const std::vector<SummaryRow>& rows) {
  m_shown = rows;
  m_sheetBoxes = Boxes();
  m_sheetComputed = false;
  DrawSheet();
}

std::shared_ptr<report::Report> AccountSummaryWindow::SummarySheet(const SummaryBoxes& boxes,
                                                                   const std::vector<SummaryRow>& rows) {
  // A box the heading cannot read is the operator's to mend, named.
  if (const Result<SummaryBoxes> heading = SummaryHeading(boxes); !heading) {
    Say(heading.error());
    return nullptr;
  }
  SummaryReportInput input;
  input.boxes = boxes;
  input.organization = m_context.books.organizationName;
  input.rows = rows;
  const std::string ini = fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName);
  auto fresh = std::make_shared<report::Report>();
  const auto loaded =
      PrepareSummaryReport(*fresh, input, MarginItems(ini::ReadIniString(ini, "科目汇总表", "边距文本", ""), SummaryMarginDefault));
  if (!loaded.ok) {
    Say(shell::Outcome::Failure(loaded.error, shell::ErrorIcon));
    return nullptr;
  }
  return fresh;
}

// A sheet that cannot be drawn shows, prints and exports nothing: never the
// sheet drawn before under other rows.
void AccountSummaryWindow::DrawSheet() {
  m_report = SummarySheet(m_sheetBoxes, m_shown);
  if (!m_report) {
    m_controls->viewer->Attach(nullptr);
    m_controls->viewer->Stop();
    return;
  }
  m_controls->viewer->Attach(m_report);
  m_controls->viewer->Start();
}

void AccountSummaryWindow::ListStored() {
  forms::ListBox& list = *m_controls->list;
  list.Clear();
  list.AddItem("    双击查看汇总记录");
  list.AddItem("");
  // A year or month box that names no period lists nothing.
  const std::optional<BoxPeriod> period = ReadBoxPeriod(Boxes());
  m_stored.clear();
  m_listed = Key{};
  if (period) {
    accounts::LeftOut leftOut;
    Result<std::vector<StoredSummary>> read =
        ListAccountSummaries(ZzkPath(), m_context.books.databasePassword, period->year, period->month, leftOut);
    if (!read) Say(read.error(), shell::ErrorIcon);
    if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
    if (read) m_stored = std::move(read).value();
    m_listed = Key{period->year, period->month, 0};
  }
  for (const auto& stored : m_stored) list.AddItem(stored.caption);
  PutBackHighlight();
}

// The row of the summary loaded (-1 when its month is not listed).
int AccountSummaryWindow::LoadedRow() const {
  for (std::size_t i = 0; m_loaded && i < m_stored.size(); ++i)
    if (text::SameNumber(text::TextToNumber(m_stored[i].number), m_loaded->number) &&
        text::SameNumber(m_listed.year, m_loaded->year) && text::SameNumber(m_listed.month, m_loaded->month))
      return static_cast<int>(i) + 2;
  return -1;
}

// The list back on the summary loaded, without loading it again.
void AccountSummaryWindow::PutBackHighlight() {
  if (m_controls->list->ListIndex() == LoadedRow()) return;
  m_choosing = true;
  m_controls->list->SetListIndex(LoadedRow());
  m_choosing = false;
}

// The summary loaded is the window's record: 修改 and 删除 act on it, and the
// list highlights it while it lists its month.
void AccountSummaryWindow::DeclareShownSummary() {
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    return m_loaded ? text::NumberToText(m_loaded->year) + "-" + text::NumberToText(m_loaded->month) + "-" +
                          text::NumberToText(m_loaded->number)
                    : std::string();
  };
  declaration.shownName = [this] {
    return m_loaded ? "汇" + text::NumberToText(m_loaded->number) + "号" : std::string();
  };
  forms::ListBox& list = *m_controls->list;
  declaration.choosers = {{"列表框2", [&list] { return list.ListIndex() >= 2 ? list.Item(list.ListIndex()) : ""; },
                           [this, &list] { return LoadedRow() >= 2 ? list.Item(LoadedRow()) : ""; }}};
  // The year and month boxes and 汇 name the summary loaded, and may be
  // typed over (修改 and 删除 then refuse: LoadedKeyRefusal). With none
  // loaded the year and month name the month worked out by 汇总 (保存
  // refuses boxes that name another: ComputedFor), and 汇 the number 保存
  // is to write under, whatever it holds.
  Controls& c = *m_controls;
  const auto box = [this](const std::string& name, std::function<std::string()> named, double Key::*part,
                          double SummaryComputation::*computedPart) {
    return uikit::RecordChooser{name, named,
                                [this, named, part, computedPart] {
                                  if (m_loaded) return text::NumberToText((*m_loaded).*part);
                                  if (computedPart && m_computed.computed)
                                    return text::NumberToText(m_computed.*computedPart);
                                  return named();
                                },
                                true};
  };
  const auto number = [](const std::string& typed) {
    const std::string trimmed = text::Trim(typed);
    return SummaryNumberRefusal(trimmed).empty() ? text::NumberToText(text::TextToNumber(trimmed)) : trimmed;
  };
  declaration.choosers.push_back(box(
      c.boxes[0]->Name(), [&c] { return PeriodBoxNames(*c.boxes[0], true); }, &Key::year, &SummaryComputation::year));
  declaration.choosers.push_back(box(
      c.months->Name(), [&c, number] { return number(c.months->Text()); }, &Key::month, &SummaryComputation::month));
  declaration.choosers.push_back(box(
      c.boxes[4]->Name(), [&c, number] { return number(c.boxes[4]->Text()); }, &Key::number, nullptr));
  DeclareRecord(std::move(declaration));
}

void AccountSummaryWindow::MonthChosen() {
  const SummaryBoxes b = Boxes();
  // Boxes that name no period count nothing.
  const std::optional<BoxPeriod> period = ReadBoxPeriod(b);
  const Result<int> count =
      period ? HighestVoucherNumber(m_context.books, period->year, period->month) : Result<int>::Failed("");
  // A count that was not made shows no number: 0 would say the month has no
  // voucher.
  m_controls->count->SetText(count ? b.year + "年" + b.month + "月共有凭证" + std::to_string(*count) + "张" : "");
  if (!count && period) Say(count.error(), shell::ErrorIcon);
  ListStored();
}

void AccountSummaryWindow::ComputeClicked() {
  if (m_busy) return;
  m_busy = true;
  SummaryComputation computed = ComputeAccountSummary(m_context.books, Boxes(), TodayDay());
  m_busy = false;
  if (!computed.outcome) {
    Say(computed.outcome);
    return;
  }
  // Damaged lines are named whatever the range gave: they may lie in it.
  const std::vector<shell::Outcome> leftOut = LeftOutOutcomes(computed.leftOut);
  if (computed.computed) ShowComputation(std::move(computed));
  for (const shell::Outcome& said : leftOut) Say(said);
}

AccountSummaryWindow::TypedWork AccountSummaryWindow::Typed() const {
  const SummaryBoxes b = Boxes();
  return {b.number, b.signatures};
}

bool AccountSummaryWindow::HasUnsavedEdits() const { return Typed() != m_kept; }

bool AccountSummaryWindow::MayDropWork() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

std::string AccountSummaryWindow::LoadedKeyRefusal() const {
  const SummaryBoxes b = Boxes();
  const std::optional<BoxPeriod> period = ReadBoxPeriod(b);
  const bool same = period && text::SameNumber(period->year, m_loaded->year) &&
                    text::SameNumber(period->month, m_loaded->month) && SummaryNumberRefusal(b.number).empty() &&
                    text::SameNumber(text::TextToNumber(b.number), m_loaded->number);
  return same ? std::string() : std::string(SummaryKeyMismatchText);
}

void AccountSummaryWindow::SaveClicked() {
  if (m_busy || !MayRun()) return;
  const SummaryBoxes b = Boxes();
  const shell::Outcome outcome = SaveAccountSummary(ZzkPath(), m_context.books.databasePassword, m_computed, b);
  if (outcome) {
    // The save read the boxes by their rules and wrote the computation's
    // period under the 汇 number.
    m_loaded = Key{m_computed.year, m_computed.month, text::TextToNumber(b.number)};
    ShowWritten(b);
    ListStored();
  }
  Say(outcome);
}

// The summary just written becomes the one shown: the boxes and the sheet
// (its 汇 number and signatures, on screen, in 打印 and 导出PDF) show the
// rows as stored, not the boxes as they stood at 汇总. The computation stays
// for a later 修改.
void AccountSummaryWindow::ShowWritten(const SummaryBoxes& written) {
  const Result<std::vector<SummaryRow>> rows = SummaryRowsToStore(m_computed, written);
  if (!rows || rows->empty()) return;
  SetBoxes(BoxesOfStoredSummary(rows->front()));
  m_kept = Typed();
  ShowRows(*rows);
}

SummaryBoxes AccountSummaryWindow::LoadedBoxes() const {
  SummaryBoxes b = Boxes();
  b.year = text::NumberToText(m_loaded->year);
  b.month = text::NumberToText(m_loaded->month);
  b.number = text::NumberToText(m_loaded->number);
  return b;
}

void AccountSummaryWindow::ModifyClicked() {
  if (m_busy || !MayRun()) return;
  if (!m_loaded) {
    Say("请先保存汇总，或在汇总记录列表中选择要修改的汇总");
    return;
  }
  if (const std::string refused = LoadedKeyRefusal(); !refused.empty()) {
    Say(refused);
    return;
  }
  const SummaryBoxes written = LoadedBoxes();
  const shell::Outcome outcome = ModifyAccountSummary(ZzkPath(), m_context.books.databasePassword, m_computed, written);
  if (outcome) ShowWritten(written);
  Say(outcome);
}

void AccountSummaryWindow::DeleteClicked() {
  if (m_busy || !MayRun()) return;
  if (!m_loaded) {
    Say("请先在汇总记录列表中选择要删除的汇总");
    return;
  }
  // The question names the summary the deletion removes; boxes that name
  // another are refused first.
  if (const std::string refused = LoadedKeyRefusal(); !refused.empty()) {
    Say(refused);
    return;
  }
  const Key key = *m_loaded;
  if (!shell::AskThenMayRun(m_context.session, shell::RequiredPermission(shell::GuardedRoutine::AccountSummary),
                            Handle(), DeleteSummaryQuestion(key.number), 1))
    return;
  const shell::Outcome outcome =
      DeleteAccountSummary(ZzkPath(), m_context.books.databasePassword, key.year, key.month, key.number);
  if (outcome) {
    // The deleted summary's place among those listed (the list is of its
    // month: the boxes named it).
    int position = 0;
    for (std::size_t i = 0; i < m_stored.size(); ++i)
      if (text::SameNumber(text::TextToNumber(m_stored[i].number), key.number)) position = static_cast<int>(i);
    m_loaded.reset();
    m_kept = Typed();  // what was typed for the summary goes with it
    ListStored();
    if (m_stored.empty()) {
      ShowNothing();
      m_controls->boxes[4]->SetText("");
      m_kept = Typed();
    } else {
      // The sheet never keeps the deleted rows: it shows the summary now in
      // the deleted one's place, or the one before it when it was the last.
      m_controls->list->SetListIndex(std::min(position, static_cast<int>(m_stored.size()) - 1) + 2);
    }
  }
  Say(outcome);
}

void AccountSummaryWindow::StoredSummaryChosen() {
  if (m_choosing) return;
  const int index = m_controls->list->ListIndex();
  // The heading rows, or 否: the list shows again the summary loaded.
  if (index < 2 || !MayDropWork()) return PutBackHighlight();
  // The summary is one of the month the list holds, whatever the boxes
  // say since it was filled.
  const double number = CaptionNumber(m_controls->list->Item(index));
  accounts::LeftOut leftOut;
  const Result<std::vector<SummaryRow>> stored =
      LoadStoredSummary(ZzkPath(), m_context.books.databasePassword, m_listed.year, m_listed.month, number, leftOut);
  if (!stored) {
    PutBackHighlight();
    Say(stored.error(), shell::ErrorIcon);
    return;
  }
  // Rows of the summary may be among the damaged ones.
  if (!leftOut.Empty()) Say(accounts::DamagedRecordsText(leftOut, "未计入"), shell::WarningIcon);
  const std::vector<SummaryRow>& rows = *stored;
  if (rows.empty()) return PutBackHighlight();
  m_loaded = Key{m_listed.year, m_listed.month, number};
  SetBoxes(BoxesOfStoredSummary(rows.front()));
  m_kept = Typed();
  ShowStoredRows(rows);
}

void AccountSummaryWindow::PrintClicked() {
  const report::ReportViewer::OutputChoice output = SheetOutput();
  if (!output.refused) report::PrintPreview(output.instead ? *output.instead : *m_report);
}

// A stored summary, or a computation under a number no stored summary of
// its month holds, prints as shown. A computation under the loaded
// summary's number is what 修改 would write, not what the books hold: the
// question names the summary stored, and 是 prints it as zzk.edb holds it
// now, the sheet keeping the computation. Under another stored summary's
// number it is refused as 保存 refuses it. 打印 and every output of the
// sheet's menu take their answer from here, before anything is output.
report::ReportViewer::OutputChoice AccountSummaryWindow::SheetOutput() {
  const report::ReportViewer::OutputChoice refused{true, nullptr}, asShown{};
  if (!m_report) return refused;
  if (!m_sheetComputed || !SummaryNumberRefusal(m_sheetBoxes.number).empty()) return asShown;
  const Key key{m_computed.year, m_computed.month, text::TextToNumber(m_sheetBoxes.number)};
  const bool loaded = m_loaded && text::SameNumber(m_loaded->year, key.year) &&
                      text::SameNumber(m_loaded->month, key.month) && text::SameNumber(m_loaded->number, key.number);
  const std::string zzk = ZzkPath();
  const shell::PasswordEntry& password = m_context.books.databasePassword;
  if (!loaded) {
    const shell::Outcome free = SummaryNumberFree(zzk, password, key.year, key.month, key.number, "打印");
    if (!free) Say(free);
    return free ? asShown : refused;
  }
  if (!uikit::MayPrintShownRecord(Handle())) return refused;
  accounts::LeftOut leftOut;
  const Result<std::vector<SummaryRow>> stored =
      LoadStoredSummary(zzk, password, key.year, key.month, key.number, leftOut);
  if (!stored) {
    Say(stored.error(), shell::ErrorIcon);
    return refused;
  }
  // A summary of which a row may be among the damaged ones prints nothing:
  // the sheet would lack it.
  if (!leftOut.Empty()) {
    Say(accounts::DamagedRecordsText(leftOut, "不能打印汇总"), shell::WarningIcon);
    return refused;
  }
  if (stored->empty()) {
    Say("汇" + text::NumberToText(key.number) + "号汇总已不存在，不能打印");
    return refused;
  }
  std::shared_ptr<report::Report> sheet = SummarySheet(BoxesOfStoredSummary(stored->front()), *stored);
  if (!sheet) return refused;
  return {false, std::move(sheet)};
}

// Whether the operator still holds 科目汇总表's right in the unit, as the
// operator table stands now: every command that writes zzk.edb or the
// unit's settings asks it first and runs nothing when he does not.
bool AccountSummaryWindow::MayRun() {
  return shell::MayRunNow(m_context.session, shell::GuardedRoutine::AccountSummary, Handle());
}

void AccountSummaryWindow::PrintSetupClicked() {
  if (!MayRun()) return;
  shell::OpenMarginSetupWindow(fs::JoinPath(m_context.books.folder, shell::UnitSettingsFileName), "科目汇总表",
                               SummaryMarginDefault, [this](win::Hwnd over) {
                                 return shell::MayRunNow(m_context.session, shell::GuardedRoutine::AccountSummary,
                                                         over);
                               });
  // The same summary on the new margins: not what the boxes hold since; no
  // sheet when none is shown.
  if (m_report) DrawSheet();
}

void AccountSummaryWindow::YearEndClicked() {
  // The carry-forward works on the accounting context of the same unit.
  shell::AccountingContext accounting = shell::AccountingContextOver(m_context.books, m_context.accountTable);
  accounting.permissions = m_context.permissions;
  accounting.session = m_context.session;
  accounts::OpenYearEndCarryForwardWindow(accounting, Handle());
}

void OpenAccountSummaryWindow(win::Hwnd owner, const LedgerContext& context) {
  AccountSummaryWindow window(context);
  if (!window.Usable()) return;
  window.Form().ShowModal(owner);
}

}  // namespace yj::ledgers
