// The roster report and its events.
#include "personnel/roster_report.h"

#include <cmath>

#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

namespace {

using report::BoxKind;

double Item(const std::vector<std::string>& items, std::size_t index) {
  return index < items.size() ? text::TextToNumber(items[index]) : 0.0;
}

// With createSection true a new report-header band of 1 cm is always added, even if one of that
// name exists. With false an existing band is reused and keeps its height, and a band is created
// only when none is found. The box spans the band's full height from the top and is returned so
// callers can set centerView or dock.
report::Box& AddRosterTitleBox(report::Report& report, std::string_view sectionName, bool createSection,
                               std::string name, std::string_view text, double leftCm, double widthCm,
                               double fontPt, bool bold, int alignment) {
  report::Section* section = report.FindSection(sectionName);
  if (createSection || !section) {
    section = &report.AddReportHeader(std::string(sectionName));
    section->heightCm = 1;
  }
  report::Box& box = section->AddBox(BoxKind::Static, std::move(name));
  box.leftCm = leftCm;
  box.topCm = 0;
  box.widthCm = widthCm;
  box.heightCm = section->heightCm;
  box.text = text::RemoveSpaces(text);
  box.font.sizePt = fontPt;
  box.font.bold = bold;
  box.textAlign = alignment;
  return box;
}

// Texts set here keep their spaces, unlike the build-time texts passed through RemoveSpaces. This
// is why the five spaces in the roster window's left header survive.
void SetBoxText(report::Report& report, std::string_view name, const std::string& text) {
  if (report::Box* box = report.FindBox(name)) box->text = text;
}

// Initialise: the shown table follows the view mode; the subtitle and page
// header show only for a query; columns follow their shown flags.
void ApplyVisibility(report::Report& report, const PersonnelContext& context, bool sizeHeader) {
  // Every view mode other than WholeRoster counts as a query.
  const bool query = context.viewMode != RosterViewMode::WholeRoster;
  for (std::string_view name : {"副标题头", "页眉头"}) {
    if (report::Section* section = report.FindSection(name)) section->visible = query;
  }
  // Only the sorted view sizes the band, from item 4. For example "8" gives 0.8 cm for the band
  // and each of its boxes.
  if (sizeHeader && query) {
    if (report::Section* header = report.FindSection("页眉头")) {
      header->heightCm = Item(context.printSettings, 4) / 10;
      for (auto& box : header->boxes) box.heightCm = header->heightCm;
    }
  }
  if (!report.detailGrid) return;
  auto& columns = report.detailGrid->columns;
  // Columns are paired with list rows by index. Columns past the list, such as 记录号 (added last by
  // BuildRosterColumns), keep their own visibility, so 记录号 stays hidden.
  for (std::size_t k = 0; k < context.columnTable.size() && k < columns.size(); ++k)
    columns[k].visible = context.columnTable[k].IsShown();
}

}  // namespace

void BuildRosterTitles(report::Report& report, std::string_view title, std::string_view subtitle,
                       std::string_view headerLeft, std::string_view headerRight,
                       const std::vector<std::string>& printSettings) {
  // Both widths are cut to whole centimetres. On 21.0 cm paper, width is 21 and half is 10, so 页眉右
  // starts at 11 cm with width 10.
  const double width = std::trunc(report.printer.PaperWidthCm());
  const double half = std::trunc(width / 2);
  AddRosterTitleBox(report, "主标题头", true, "主标题", title, 0, width, 18, true, report::align::MiddleCenter)
      .centerView = true;
  AddRosterTitleBox(report, "副标题头", true, "副标题", subtitle, 0, width, 14, true, report::align::TopCenter)
      .centerView = true;
  // Creates 页眉头; the 页眉右 call below passes false, so both header boxes share this one band.
  AddRosterTitleBox(report, "页眉头", true, "页眉左", headerLeft, 0, half, 12, false, report::align::BottomLeft);
  // Held against the band's right edge, which is the right margin whatever
  // paper and margins the roster prints on.
  AddRosterTitleBox(report, "页眉头", false, "页眉右", headerRight, width - half, half, 12, false,
                    report::align::BottomRight)
      .dock = report::Dock::Right;
  report::Section& footer = report.EnsurePageFooter();
  // Item 5 in millimetres; a missing item leaves a 0 cm footer.
  footer.heightCm = Item(printSettings, 5) / 10;
  report::Box& pages = footer.AddBox(BoxKind::Memo, "页码");
  pages.dock = report::Dock::Fill;
  pages.heightCm = footer.heightCm;
  pages.font.sizePt = 10;
  pages.textAlign = report::align::MiddleCenter;
  pages.text = "第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页";
}

void BuildRosterColumns(report::Report& report, const RosterColumnTable& columns, bool emphasis) {
  report::DetailGrid& grid = report.EnsureDetailGrid();
  grid.content.font.sizePt = 9;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const RosterColumnRow& row = columns[k];
    grid.recordset.AddField(row.name);
    // Width text times 5.5, truncated to whole pixels. For example "10" gives 55 pixels before
    // conversion to centimetres.
    const double pixels = std::trunc(text::TextToNumber(row.width) * 5.5);
    report::Column& column = grid.AddColumn(row.name, row.name, row.name, report::PixelsToCm(pixels));
    column.titleCell = report::CellStyle::Aligned(report::align::TopCenter);
    column.titleCell.font.bold = true;
    column.contentCell = report::CellStyle::Aligned(report::align::MiddleCenter);
    if (emphasis && k < 2) {
      column.contentCell.font.bold = true;
      column.titleCell.backColour = report::Rgb(238, 242, 255);
      column.contentCell.backColour = report::Rgb(238, 242, 255);
    }
  }
  // 记录号 must stay the last field. FeedRosterRecords takes fields.size() - 1 as its slot and feeds
  // table fields into the slots before it.
  grid.recordset.AddField(std::string(RecordNumberColumn));
  report::Column& number = grid.AddColumn(std::string(RecordNumberColumn), std::string(RecordNumberColumn),
                                          std::string(RecordNumberColumn), 1.5);
  number.visible = false;
}

void ApplyRosterPageSetup(report::Report& report, const std::vector<std::string>& printSettings) {
  report::Printer& printer = report.printer;
  printer.leftMarginCm = Item(printSettings, 0) / 10;
  printer.rightMarginCm = Item(printSettings, 1) / 10;
  printer.topMarginCm = Item(printSettings, 2) / 10;
  printer.bottomMarginCm = Item(printSettings, 3) / 10;
  // Only item 6 equal to 1 gives orientation 2; 0, a missing item or any other value gives 1.
  printer.orientation = static_cast<int>(Item(printSettings, 6)) + 1 == 2 ? 2 : 1;
  // A missing or empty paper name falls back to A4. Items 8 and 9 are taken as centimetres with no
  // division, and are stored whatever paper is chosen.
  const std::string paper = printSettings.size() > 7 ? printSettings[7] : std::string();
  printer.paperWidthCm = Item(printSettings, 8);
  printer.paperLengthCm = Item(printSettings, 9);
  if (paper == "自定义") {
    printer.SetPaperSizeCode(report::Printer::CustomPaper);
  } else {
    printer.SetPaperName(paper.empty() ? "A4" : paper);
  }
}

RosterHeaderTexts RosterWindowHeaders(const PersonnelContext& context) {
  RosterHeaderTexts texts;
  texts.title = context.titleLabel;
  // Needs exactly two parts around the full-width colon. Otherwise the subtitle and both header
  // texts stay empty. For example "部门：总部\\财务" gives left "总部\\财务     共2人" and right "查询对象：部门".
  const auto parts = text::SplitText(context.queryLabel, "：");
  if (parts.size() == 2) {
    texts.subtitle = "范围查询结果";
    texts.headerLeft = parts[1] + "     " + context.countLabel;
    texts.headerRight = "查询对象：" + parts[0];
  }
  return texts;
}

// countLabel is read as the context holds it; the sorted view's fetch never updates it.
RosterHeaderTexts SortedViewHeaders(const PersonnelContext& context) {
  RosterHeaderTexts texts;
  texts.title = context.titleLabel;
  const auto parts = text::SplitText(context.queryLabel, "：");
  if (parts.size() == 2) {
    texts.subtitle = "范围查询结果";
    texts.headerLeft = "对象：" + parts[0] + "/人数：" + context.countLabel;
    texts.headerRight = "范围：" + parts[1];
  }
  return texts;
}

RosterFeed FeedRosterRecords(report::Report& report, std::string_view path,
                             const shell::PasswordEntry& databasePassword, std::string& leftOut) {
  report::Recordset* records = report.GetRecordset();
  // A report with no recordset or no fields feeds nothing and succeeds.
  if (!records || records->fields.empty()) return RosterFeed::Ok(0);
  shell::BookTable tableOpened = shell::OpenBookTable(path, databasePassword);
  // A table that is absent counts as empty. Any other open failure returns its reason.
  if (!tableOpened) return tableOpened.missing() ? RosterFeed::Ok(0) : RosterFeed::Failed(tableOpened.error());
  store::Table& table = tableOpened.table();
  // Fields beyond the column list have no place in the recordset.
  const std::size_t numberIndex = records->fields.size() - 1;
  // Table fields are numbered from 1. With 30 listed columns plus 记录号, numberIndex is 30, so a
  // 32-field table feeds fields 1 to 30. A shorter table leaves the later slots unset.
  const int fed = std::min<int>(table.FieldCount(), static_cast<int>(numberIndex));
  // Indexed by 1-based field number; slot 0 is unused.
  std::vector<bool> isDate(static_cast<std::size_t>(fed) + 1, false);
  for (int j = 1; j <= fed; ++j) isDate[static_cast<std::size_t>(j)] = table.FieldTypeAt(j) == store::FieldType::DateTime;
  // Records already in the recordset before this pass are kept by the rollback below.
  const std::size_t before = records->RecordCount();
  std::int64_t count = 0;
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
    records->Append();
    for (int j = 1; j <= fed; ++j) {
      std::string value;
      if (isDate[static_cast<std::size_t>(j)]) {
        const double serial = record.Date(j);
        // A zero date serial is shown as empty text rather than formatted.
        value = serial == 0 ? std::string() : text::DateText(serial);
      } else {
        value = record.Text(j);
      }
      records->SetFieldAt(static_cast<std::size_t>(j - 1), value);
    }
    records->SetFieldAt(numberIndex, text::IntToText(record.RecordNumber()));
    records->Post();
    ++count;
    return true;
  });
  if (!read) {
    // The records fed before the read stopped go again (the last may hold a
    // value read as empty): no part of the table is shown as the whole.
    std::vector<report::Record>& fedRecords = records->MutableRecords();
    fedRecords.erase(fedRecords.begin() + static_cast<std::ptrdiff_t>(before), fedRecords.end());
    return RosterFeed::Failed(shell::UnreadTableText(table));
  }
  // Damaged records are reported only after a full read, appended to leftOut.
  shell::NoteDamagedRecords(leftOut, table.Path(), read.damagedRecords, "未列出");
  return RosterFeed::Ok(count);
}

std::shared_ptr<report::Report> MakeRosterReport(PersonnelContext& context) {
  auto report = std::make_shared<report::Report>();
  report->title = std::string(RosterReportTitle);
  BuildRosterTitles(*report, context.titleLabel, context.queryLabel, "", "", context.printSettings);
  BuildRosterColumns(*report, context.columnTable, true);
  // Both events capture the context by reference, so the context must outlive the report. Unlike
  // the sorted view, no page setup is applied here.
  report->onInitialize = [&context](report::Report& r) { ApplyVisibility(r, context, false); };
  report->onFetchRecords = [&context](report::Report& r) {
    std::string leftOut;
    const RosterFeed fed = FeedRosterRecords(r, context.ShownTablePath(), context.databasePassword, leftOut);
    // On success this holds the damaged-record note, which may be empty; on failure it holds the
    // reason.
    context.unreadableRoster = fed ? leftOut : fed.error();
    // A table that was not read shows no rows and 共0人 beside the reason.
    context.countLabel = "共" + text::IntToText(fed ? *fed : 0) + "人";
    // Header texts are built after the count label so the left header shows this fetch's count.
    const RosterHeaderTexts texts = RosterWindowHeaders(context);
    SetBoxText(r, "主标题", texts.title);
    SetBoxText(r, "副标题", texts.subtitle);
    SetBoxText(r, "页眉左", texts.headerLeft);
    SetBoxText(r, "页眉右", texts.headerRight);
  };
  return report;
}

std::shared_ptr<report::Report> MakeSortedViewReport(PersonnelContext& context) {
  auto report = std::make_shared<report::Report>();
  report->title = std::string(RosterReportTitle);
  BuildRosterTitles(*report, context.titleLabel, context.queryLabel, "", "", context.printSettings);
  BuildRosterColumns(*report, context.columnTable, false);
  // Here the header texts are set at initialise, before any fetch, from the context's existing
  // labels.
  report->onInitialize = [&context](report::Report& r) {
    const RosterHeaderTexts texts = SortedViewHeaders(context);
    SetBoxText(r, "主标题", texts.title);
    SetBoxText(r, "副标题", texts.subtitle);
    SetBoxText(r, "页眉左", texts.headerLeft);
    SetBoxText(r, "页眉右", texts.headerRight);
    ApplyVisibility(r, context, true);
  };
  report->onFetchRecords = [&context](report::Report& r) {
    std::string leftOut;
    const RosterFeed fed = FeedRosterRecords(r, context.ShownTablePath(), context.databasePassword, leftOut);
    context.unreadableRoster = fed ? leftOut : fed.error();
  };
  // Page setup is applied last, after the titles and columns are built.
  ApplyRosterPageSetup(*report, context.printSettings);
  return report;
}

}  // namespace yj::personnel
