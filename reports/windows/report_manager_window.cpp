// The report manager window. See report_manager_window.h.
#include "reports/windows/report_manager_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/report/report_model.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/text/date_time.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "reports/report_tables.h"
#include "reports/windows/report_skin.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/print_settings_table_window.h"
#include "shell/windows/window_sizing.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_window.h"

namespace yj::reports {

namespace {

constexpr int BannerTop = shell::CaptionHeight;
constexpr int SheetTop = 138 + BannerTop;
constexpr int ListWidth = 160;
constexpr const char* PrintCaptions[] = {"彩色打印", "自定打印", "打印设置"};

}  // namespace

struct ReportManagerWindow::Controls {
  uikit::SkinPicture banner;  // 横幅
  forms::Label* title = nullptr;
  uikit::SkinImageButton prints[3];
  forms::Edit* dates[3] = {};
  forms::ComboBox* source = nullptr;
  uikit::SkinListView reports;      // 报表标题
  uikit::SkinListView attachments;  // 报表附件
  grid::Grid* sheet = nullptr;
};

ReportManagerWindow::ReportManagerWindow(shell::AccountingContext& context)
    : shell::WindowFrame("报表管理窗", ReportManagerCaption, 1180, 720, ReportFormStyle()),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  const forms::Form& f = Form();
  // A list that could not be made is told when it is read, below.
  (void)EnsureReportTable(m_context.books);

  PlaceWindowControls();
  WireEvents();
  ApplySkin(ReportLook(ReportManagerCaption));
  CreateDrawnControls();
  DeclareShownReport();
  Layout(f.Width(), f.Height());
  // Once skinned, the window's size reaches the layout through its skin.
  Skin().SetSizeHandler([this](win::Hwnd, int width, int height) { Layout(width, height); });
}

// The date boxes start at today's date; the 日 box only dates the printout.
void ReportManagerWindow::PlaceWindowControls() {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  const text::DateParts today = text::DateFromSerial(text::Today());
  const std::string year = text::IntToText(today.year), month = text::IntToText(today.month),
                    day = text::IntToText(today.day);
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(f, {
      {Label, "标题", "砚霁软件财务报告中心", 16, 16, 600, 36, {}, &c.title},
      {Edit, "年框", year, 8, 110 + BannerTop, 80, 22, FieldKind::Year("年"), &c.dates[0]},
      {Label, "年标签", "年", 92, 112 + BannerTop, 30, 22},
      {Edit, "月框", month, 128, 110 + BannerTop, 80, 22, FieldKind::Month("月"), &c.dates[1]},
      {Label, "月标签", "月", 212, 112 + BannerTop, 30, 22},
      {Edit, "日框", day, 248, 110 + BannerTop, 80, 22, FieldKind::Day("日"), &c.dates[2]},
      {Label, "日标签", "日", 332, 112 + BannerTop, 30, 22},
      {Label, "来源标签", "数据来源", 380, 112 + BannerTop, 64, 22},
      {DropDownList, "组合框1", "", 448, 108 + BannerTop, 110, 24, {}, &c.source},
      {Grid, "会计报表", "", 8, SheetTop, 800, 500, FieldKind::Text("单元格", 0), &c.sheet},
  });
  forms::ControlFont titleFont;
  titleFont.name = "黑体";
  titleFont.sizePt = 22;
  c.title->SetFont(titleFont);
  c.title->SetForeColour(0xFFFFFFFF);
  for (std::string_view item : SourceItems) c.source->AddItem(item);
  c.source->SetListIndex(0);
  c.sheet->SetRows(1);
  c.sheet->SetAllowEdit(false);
}

// A new year, month or source changes the figures.
void ReportManagerWindow::WireEvents() {
  Controls& c = *m_controls;
  c.dates[0]->OnChange = [this] { PeriodChanged(); };
  c.dates[1]->OnChange = [this] { PeriodChanged(); };
  c.source->OnSelect = [this] { PeriodChanged(); };
  Form().OnResize = [this](int width, int height) { Layout(width, height); };
  // The skin button shows its picture in the banner as well.
  OnSkinChanged = [this](const std::string& bytes) {
    if (!bytes.empty()) m_controls->banner.SetImage(bytes);
  };
}

// Drawn on the skin: the banner (the window's background picture, [皮肤] of
// vedi.ini), the three print buttons (pictures skin\rs\1.png .. 3.png) and
// the lists of the unit's reports and of the attachments, where a click on
// a row evaluates the report or previews the attachment.
void ReportManagerWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  const forms::Form& f = Form();
  c.banner.Create(h, 0, BannerTop, f.Width(), 100, shell::FramePicture(ReportLook(ReportManagerCaption), f.Width(), f.Height()));
  c.banner.Name("横幅");
  for (int n = 0; n < 3; ++n) {
    uikit::ImageButtonOptions o;
    o.imageBytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + std::to_string(n + 1) + ".png")).value_or("");
    o.imageAbove = true;
    c.prints[n].Create(h, PrintCaptions[n], 0, BannerTop, 94, 80, o);
  }
  c.reports.Create(h, 0, SheetTop, ListWidth, 300);
  c.reports.Name("报表标题");
  c.reports.InsertColumn(std::nullopt, " 报表标题 ", ListWidth - 5);
  c.reports.SetArrowKeysChoose(true);
  std::string leftOut;
  if (const ReportNames list = LoadReportList(m_context.books, leftOut)) {
    for (const std::string& name : *list) c.reports.InsertRow(std::nullopt, name);
    if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  } else {
    Say("不能打开报表目录bbzt.edb", shell::ErrorIcon);
  }
  c.reports.SetRowClickHandler([this](int row) {
    if (row > 0) ReportChosen();
  });
  c.attachments.Create(h, 0, SheetTop, ListWidth, 150);
  c.attachments.Name("报表附件");
  c.attachments.InsertColumn(std::nullopt, " 报表附件 ", ListWidth - 5);
  c.attachments.SetArrowKeysChoose(true);
  for (const std::string& name : AttachmentNames()) c.attachments.InsertRow(std::nullopt, name);
  c.attachments.SetRowClickHandler([this](int row) {
    if (row > 0) AttachmentChosen();
  });
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::ImageButton) return;
    for (int n = 0; n < 3; ++n)
      if (m_controls->prints[n].Id() == id) PrintReport(n + 1);
  };
}

// The window goes before the drawn controls it holds.
ReportManagerWindow::~ReportManagerWindow() {
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

bool ReportManagerWindow::SelectReport(int row) {
  return m_controls->reports.ChooseRow(row);
}

void ReportManagerWindow::Layout(int width, int height) {
  Controls& c = *m_controls;
  c.banner.Move(0.0f, float(BannerTop), float(width), 100.0f);
  c.title->Move(16, 30 + BannerTop, std::max(100, width - 339), 40);
  for (int n = 0; n < 3; ++n) c.prints[n].Move(float(width - 299 + n * 80));
  const int sheetWidth = std::max(200, width - 174);
  const int sheetHeight = std::max(100, height - SheetTop - 8);
  c.sheet->SetGeometry(8, SheetTop, sheetWidth, sheetHeight);
  const int listLeft = width - ListWidth - 6;
  c.reports.Move(float(listLeft), float(SheetTop), float(ListWidth), float(sheetHeight * 2 / 3 - 6));
  c.attachments.Move(float(listLeft), float(SheetTop + sheetHeight * 2 / 3), float(ListWidth), float(sheetHeight / 3));
}

std::string ReportManagerWindow::SelectedReportName() const {
  uikit::SkinListView& list = m_controls->reports;
  const int row = list.SelectedRow();
  return row < 1 ? std::string() : list.CellText(row, 1);
}

// The report evaluated last is the window's record: the print buttons take
// its title and its period, and the list must highlight it. The year and
// month boxes and 数据来源 name its period and source; typed over or
// chosen anew they empty the sheet (PeriodChanged), and the next click on a
// report reads them.
void ReportManagerWindow::DeclareShownReport() {
  Controls& c = *m_controls;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] {
    return m_shownReport.empty()
               ? std::string()
               : m_shownReport + "|" + m_shownYear + "|" + m_shownMonth + "|" + text::IntToText(m_shownSource);
  };
  declaration.shownName = [this] { return "报表“" + m_shownReport + "”"; };
  declaration.choosers = {
      {"报表标题", [this] { return m_controls->reports.SelectedText(); }, [this] { return m_shownReport; }},
      {c.dates[0]->Name(), [&c] { return text::YearOrMonthNamed(c.dates[0]->Text(), true); },
       [this] { return m_shownYear; }, true},
      {c.dates[1]->Name(), [&c] { return text::YearOrMonthNamed(c.dates[1]->Text(), false); },
       [this] { return m_shownMonth; }, true},
      {c.source->Name(), [&c] { return text::IntToText(c.source->ListIndex()); },
       [this] { return m_shownReport.empty() ? std::string() : text::IntToText(m_shownSource); }, true}};
  DeclareRecord(std::move(declaration));
}

void ReportManagerWindow::ReportChosen() {
  const std::string name = SelectedReportName();
  if (m_busy) {
    m_controls->reports.SelectRowByText(m_shownReport);  // the evaluation under way keeps its row
    return;
  }
  if (name.empty()) return;
  if (!Evaluate(name)) m_controls->reports.SelectRowByText(m_shownReport);
}

bool ReportManagerWindow::Evaluate(const std::string& name) {
  // The period through its boxes' rule: "2026." or "1.5" evaluates nothing,
  // and the list stays on the report shown.
  const std::optional<std::pair<std::string, std::string>> period = ReadPeriodBoxes();
  if (!period) return false;
  m_busy = true;
  ReportRequest request;
  request.name = name;
  request.yearText = period->first;
  request.monthText = period->second;
  request.sourceIndex = m_controls->source->ListIndex();
  m_evaluation = LoadAndEvaluateReport(*m_controls->sheet, m_context, request);
  m_shownReport = name;
  m_shownYear = request.yearText;
  m_shownMonth = request.monthText;
  m_shownSource = request.sourceIndex;
  m_sheetEmptied = false;
  m_busy = false;
  if (!m_evaluation.diagnostics.empty() || !m_evaluation.leftOut.Empty())
    Say(DiagnosticsText(m_evaluation), shell::WarningIcon);
  return true;
}

std::optional<std::pair<std::string, std::string>> ReportManagerWindow::ReadPeriodBoxes() {
  const text::KeyReading year = text::ReadYearKey(m_controls->dates[0]->Text(), "年");
  const text::KeyReading month = text::ReadMonthKey(m_controls->dates[1]->Text(), "月");
  if (!year || !month) {
    Say(!year ? year.error : month.error, shell::ErrorIcon);
    return std::nullopt;
  }
  return std::pair{year.form, month.form};
}

void ReportManagerWindow::PeriodChanged() {
  // Figures of another period or source must not stay on screen (nor go to
  // the printer) under the new boxes: the sheet empties until the next click
  // on a report evaluates it with them.
  if (m_busy) return;
  ShowBlankSheet(*m_controls->sheet);
  m_evaluation = {};
  m_sheetEmptied = !m_shownReport.empty();
}

bool ReportManagerWindow::RefillEmptiedSheet() {
  const std::optional<std::pair<std::string, std::string>> period = ReadPeriodBoxes();
  if (!period) return false;
  if (period->first != m_shownYear || period->second != m_shownMonth ||
      m_controls->source->ListIndex() != m_shownSource) {
    Say(EmptiedSheetRefusal(m_shownReport));
    return false;
  }
  return Evaluate(m_shownReport);
}

void ReportManagerWindow::FollowVoucherSave() {
  if (m_busy || m_shownReport.empty() || m_sheetEmptied) return;
  Evaluate(m_shownReport);
}

std::string EmptiedSheetRefusal(std::string_view report) {
  return "年、月或数据来源已改动，报表“" + std::string(report) + "”尚未按其计算，请点击该报表重新计算后再打印";
}

void ReportManagerWindow::AttachmentChosen() {
  uikit::SkinListView& list = m_controls->attachments;
  const int row = list.SelectedRow();
  if (row < 1) return;
  auto fresh = std::make_shared<report::Report>();
  const report::TemplateResult loaded = LoadAttachment(*fresh, list.CellText(row, 1));
  if (!loaded) {
    Say(loaded.error, shell::ErrorIcon);
    return;
  }
  m_attachment = fresh;
  report::PrintPreview(*m_attachment, true);
}

void ReportManagerWindow::PrintReport(int n) {
  grid::Grid& sheet = *m_controls->sheet;
  // A sheet emptied by a change of the boxes never prints blank under the
  // report's title and its former period.
  if ((n == 1 || n == 2) && m_sheetEmptied && !RefillEmptiedSheet()) return;
  // The report whose figures the sheet holds, never a row highlighted since.
  const std::string title = m_shownReport;
  switch (n) {
    case 1:
      ApplyColourPrintSettings(sheet, title);
      sheet.PrintPreview();
      break;
    case 2: {
      // Dated with the period of the figures shown, the boxes' while no
      // report is shown; the 日 box only dates the printout. Each box is read by its rule: a text
      // it refuses ("2026.") heads nothing and is said.
      std::optional<std::pair<std::string, std::string>> period;
      if (!m_shownReport.empty())
        period = std::pair{m_shownYear, m_shownMonth};
      else
        period = ReadPeriodBoxes();
      if (!period) break;
      const text::KeyReading day =
          text::ReadDayKey(m_controls->dates[2]->Text(), "日", int(text::TextToNumber(period->first)),
                           int(text::TextToNumber(period->second)));
      if (!day) {
        Say(day.error, shell::ErrorIcon);
        break;
      }
      shell::OpenGridPrintWindow(title, "", "核算单位：" + m_context.books.organizationName,
                                 DateHeading(period->first, period->second, day.form), "", 0, sheet, 1,
                                 UnitSettingsPath(m_context), ReportManagerCaption);
      break;
    }
    case 3: {
      std::vector<std::string> widths;
      shell::OpenPrintSetupWindow(UnitSettingsPath(m_context), ReportManagerCaption, "", {}, widths, &sheet, 0);
      break;
    }
    default: break;
  }
}

void OpenReportManagerWindow(win::Hwnd owner, shell::AccountingContext& context) {
  ReportManagerWindow window(context);
  shell::ToggleMaximizeToWorkArea(window.Handle());  // opens over the work area
  window.Form().ShowModal(owner);
}

}  // namespace yj::reports
