// The print tables, the steps of 凭证打印 and the voucher report.
#include "vouchers/voucher_print.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report/report_model.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/printing/print_settings.h"
#include "shell/printing/report_templates.h"
#include "shell/books/table_access.h"
#include "shell/books/book_tables.h"
#include "shell/books/unread_table_text.h"
#include "vouchers/voucher_rules.h"
#include "vouchers/voucher_templates.h"

namespace yj::vouchers {

namespace {

using shell::Outcome;

constexpr const char* NoDateText = "没有选择年月日期";
constexpr const char* NoLinesText = "没有打印记录";
// What a print refused for damaged lines does not do: a voucher printed
// without one of its lines is a wrong document, and a damaged line may be
// any voucher's (its 年, 月 and 号 cannot be read).
constexpr const char* NoPrintText = "不能打印";

bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Copies the lines of pz.edb that pass `test` into `target` with the print
// fields; `damaged` takes the damaged lines the copy passed over. Fails with
// "没有打印记录" when pz.edb holds no line, with the reason when it does not
// open.
Outcome CopyPrintLines(const shell::UnitBooks& books, const std::string& target, const store::RecordTest& test,
                       std::int64_t& damaged) {
  shell::BookTable pz = shell::OpenBookTable(books, shell::VoucherTableName);
  if (!pz.ok()) return Outcome::Failure(pz.error(), shell::ErrorIcon);
  const store::Counted lines = pz->Count();
  if (!lines) return Outcome::Failure(shell::UnreadTableText(pz.table()), shell::ErrorIcon);
  if (lines.count == 0 && lines.damagedRecords == 0) return Outcome::Failure(NoLinesText);
  if (const Status made = shell::MakeWorkTableFolder(); !made) return Outcome::Failure(made.error, shell::ErrorIcon);
  const store::Copied copied = pz->CopyTo(target, VoucherPrintFieldNames(), test);
  if (!copied) return Outcome::Failure(pz->LastError(), shell::ErrorIcon);
  damaged = copied.damagedRecords;
  return Outcome::Success();
}

// The refusal of a print whose lines came from `path` with `damaged` lines
// passed over; success when none was.
Outcome WholePrint(std::string_view path, std::int64_t damaged) {
  if (damaged <= 0) return Outcome::Success();
  return Outcome::Failure(shell::DamagedRecordsText(path, damaged, NoPrintText), shell::ErrorIcon);
}

// Reads each box by its field's rule into `values`, in order; the refusal
// of the first box a rule refuses (its message names the box), else none.
std::optional<Outcome> ReadBoxes(std::initializer_list<std::pair<text::FieldKind, std::string_view>> boxes,
                                 std::vector<double>& values) {
  for (const auto& [kind, typed] : boxes) {
    const text::FieldReading reading = text::ReadField(kind, typed);
    if (!reading.ok) return Outcome::Failure(reading.error, shell::ErrorIcon);
    values.push_back(reading.value);
  }
  return std::nullopt;
}

}  // namespace

text::FieldKind PrintYearField() { return text::FieldKind::Year("年"); }
text::FieldKind PrintFromMonthField() { return text::FieldKind::Month("起始月"); }
text::FieldKind PrintToMonthField() { return text::FieldKind::Month("终止月"); }
text::FieldKind PrintMonthField() { return text::FieldKind::Month("月"); }

const std::vector<std::string>& VoucherPrintFieldNames() {
  static const std::vector<std::string> names{"摘要", "总账科目", "明细科目", "借方金额", "贷方金额",
                                              "附件", "会计主管", "出纳",     "审核",     "制单",
                                              "号",   "年",       "月",       "日",       "颜色"};
  return names;
}

std::string QueryPrintTablePath() { return shell::WorkTablePath("lspzzj.edb"); }
std::string PrintTablePath() { return shell::WorkTablePath("lspzdy.edb"); }
std::string CurrentVoucherPrintPath() { return shell::WorkTablePath("pzdyk.edb"); }

QueryResult QueryVoucherNumbers(const shell::UnitBooks& books, std::string_view yearText, std::string_view monthText) {
  QueryResult result;
  if (Blank(yearText) || Blank(monthText)) {
    result.outcome = Outcome::Failure(NoDateText, shell::ErrorIcon);
    return result;
  }
  std::vector<double> period;
  if (auto refused = ReadBoxes({{PrintYearField(), yearText}, {PrintMonthField(), monthText}}, period)) {
    result.outcome = *refused;
    return result;
  }
  const double year = period[0], month = period[1];
  std::int64_t damaged = 0;
  // The numbers are taken as the lines are copied: the print table is not
  // read back, so no read after the copy can fail a query that is made.
  std::set<std::string> met;
  std::vector<std::string> numbers;
  result.outcome = CopyPrintLines(
      books, QueryPrintTablePath(),
      [&](const store::RecordView& r) {
        if (!text::SameNumber(r.Number("年"), year) || !text::SameNumber(r.Number("月"), month)) return false;
        if (std::string n = r.Text("号"); met.insert(n).second) numbers.push_back(std::move(n));
        return true;
      },
      damaged);
  if (!result.outcome) return result;
  result.numbers = std::move(numbers);
  shell::NoteDamagedRecords(result.leftOut, books.VoucherTablePath(), damaged, "未列出");
  return result;
}

PrepareResult PrepareSelectedVouchers(const shell::UnitBooks& books, const std::vector<std::string>& items,
                                      const std::vector<bool>& ticked) {
  PrepareResult result;
  if (items.empty()) {
    result.outcome = Outcome::Failure("没有打印的项目");
    return result;
  }
  std::vector<double> wanted;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (i < ticked.size() && ticked[i]) wanted.push_back(text::TextToNumber(items[i]));
  shell::BookTable query = shell::OpenBookTable(QueryPrintTablePath(), books.databasePassword);
  if (!query.ok()) {
    // No query made yet: nothing to print. One that is there and does not
    // open is said.
    if (!query.missing()) result.outcome = Outcome::Failure(query.error(), shell::ErrorIcon);
    return result;
  }
  if (wanted.empty()) return result;
  // The query left out the damaged lines of pz.edb, and any of them may be
  // a line of a ticked voucher.
  shell::BookTable pz = shell::OpenBookTable(books, shell::VoucherTableName);
  if (!pz.ok()) {
    result.outcome = Outcome::Failure(pz.error(), shell::ErrorIcon);
    return result;
  }
  const store::Counted stored = pz->Count();
  if (!stored) {
    result.outcome = Outcome::Failure(shell::UnreadTableText(pz.table()), shell::ErrorIcon);
    return result;
  }
  if (result.outcome = WholePrint(pz->Path(), stored.damagedRecords); !result.outcome) return result;
  // The lines are counted as they are copied: the print table is not read
  // back, so no read after the copy can fail a print that is made.
  std::int64_t taken = 0;
  const store::Copied copied = query->CopyTo(PrintTablePath(), {}, [&](const store::RecordView& r) {
    const double n = r.Number("号");
    const bool chosen = std::any_of(wanted.begin(), wanted.end(), [&](double w) { return text::SameNumber(n, w); });
    if (chosen) ++taken;
    return chosen;
  });
  if (!copied) {
    result.outcome = Outcome::Failure(query->LastError(), shell::ErrorIcon);
    return result;
  }
  if (result.outcome = WholePrint(QueryPrintTablePath(), copied.damagedRecords); !result.outcome) return result;
  result.printable = taken > 0;
  return result;
}

PrepareResult PrepareAllVouchers(const shell::UnitBooks& books, std::string_view yearText, std::string_view fromText,
                                 std::string_view toText) {
  PrepareResult result;
  if (Blank(yearText) || Blank(fromText) || Blank(toText)) {
    result.outcome = Outcome::Failure(NoDateText, shell::ErrorIcon);
    return result;
  }
  std::vector<double> period;
  if (auto refused = ReadBoxes(
          {{PrintYearField(), yearText}, {PrintFromMonthField(), fromText}, {PrintToMonthField(), toText}}, period)) {
    result.outcome = *refused;
    return result;
  }
  const double year = period[0], from = period[1], to = period[2];
  if (from - to > text::AmountTolerance) {
    result.outcome = Outcome::Failure("月份填列错误，请修改", shell::ErrorIcon);
    return result;
  }
  std::int64_t damaged = 0;
  result.outcome = CopyPrintLines(
      books, PrintTablePath(),
      [&](const store::RecordView& r) {
        const double m = r.Number("月");
        return text::SameNumber(r.Number("年"), year) && m - from >= -text::AmountTolerance &&
               to - m >= -text::AmountTolerance;
      },
      damaged);
  if (result.outcome) result.outcome = WholePrint(books.VoucherTablePath(), damaged);
  result.printable = result.outcome.ok;
  return result;
}

PrepareResult PrepareCurrentVoucher(const shell::UnitBooks& books, double year, double month, double number) {
  PrepareResult result;
  const store::RecordTest test = [&](const store::RecordView& r) {
    return text::SameNumber(r.Number("年"), year) && text::SameNumber(r.Number("月"), month) &&
           text::SameNumber(r.Number("号"), number);
  };
  shell::BookTable pz = shell::OpenBookTable(books, shell::VoucherTableName);
  if (!pz.ok()) {
    result.outcome = Outcome::Failure(pz.error(), shell::ErrorIcon);
    return result;
  }
  const store::Found stored = pz->FindFirst(test);
  if (!stored) {
    result.outcome = Outcome::Failure(shell::UnreadTableText(pz->Path(), stored.error), shell::ErrorIcon);
    return result;
  }
  // None found, with damaged lines passed over: one of them may be a line
  // of the voucher.
  if (result.outcome = WholePrint(pz->Path(), stored.Certain() ? 0 : stored.damagedRecords); !result.outcome)
    return result;
  if (stored.record == 0) {
    result.outcome = Outcome::Failure("凭证号不存在，请先保存");
    return result;
  }
  if (const Status made = shell::MakeWorkTableFolder(); !made) {
    result.outcome = Outcome::Failure(made.error, shell::ErrorIcon);
    return result;
  }
  const store::Copied copied = pz->CopyTo(CurrentVoucherPrintPath(), VoucherPrintFieldNames(), test);
  if (!copied) {
    result.outcome = Outcome::Failure(pz->LastError(), shell::ErrorIcon);
    return result;
  }
  // Found, and the copy passed over damaged lines: the voucher may lack one.
  if (result.outcome = WholePrint(pz->Path(), copied.damagedRecords); !result.outcome) return result;
  result.printable = true;
  return result;
}

int VoucherReportTemplate(const VoucherReportRequest& request) {
  const std::string_view defaultText = VoucherReportMarginDefault;
  const std::vector<std::string> items = shell::FitItemCount(
      request.iniPath.empty() ? shell::SplitMarginText(defaultText)
                              : shell::ReadMarginItems(request.iniPath, request.section, defaultText),
      15);
  return ChooseVoucherTemplate(items, request.mode);
}

Result<std::shared_ptr<report::Report>> BuildVoucherReport(const VoucherReportRequest& request) {
  using Built = Result<std::shared_ptr<report::Report>>;
  auto rep = std::make_shared<report::Report>();
  const report::TemplateResult loaded =
      shell::LoadReportTemplate(*rep, VoucherTemplateName(VoucherReportTemplate(request)));
  if (!loaded) return Built::Failed(loaded.error);
  rep->title = "砚霁软件表格打印";
  const std::string organization = request.organizationName;
  rep->onInitialize = [organization](report::Report& r) { r.SetParameter("核算单位", organization); };
  // The print table is read whole before the report is made: a table that
  // does not open or read gives no report, never one with lines missing.
  auto lines = std::make_shared<std::vector<std::vector<std::string>>>();
  {
    shell::BookTable opened = shell::OpenBookTable(request.tablePath, request.databasePassword);
    if (!opened.ok()) return Built::Failed(opened.error());
    const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& rec) {
      std::vector<std::string>& line = lines->emplace_back();
      for (int i = 1; i <= 15; ++i) line.push_back(rec.Text(i));
      return true;
    });
    if (!read) return Built::Failed(shell::UnreadTableText(request.tablePath, opened->LastError()));
    // Nor with a damaged line passed over, which belongs to one of the
    // vouchers to print.
    if (const Outcome whole = WholePrint(request.tablePath, read.damagedRecords); !whole)
      return Built::Failed(whole.message);
  }
  rep->onFetchRecords = [request, lines](report::Report& r) {
    report::Recordset* rs = r.GetRecordset();
    if (!rs) return;
    const auto& names = VoucherPrintFieldNames();
    std::vector<std::optional<std::size_t>> slots;
    for (std::size_t i = 0; i < 14; ++i) slots.push_back(rs->FieldIndex(names[i]));
    const bool fixed = request.mode == 1 && !request.iniPath.empty() &&
                       ini::ReadIniString(request.iniPath, request.section, "固定", "否") == "是";
    for (const std::vector<std::string>& rec : *lines) {
      rs->Append();
      const bool head = rec[14] == HeadLine;
      for (int i = 0; i < 14; ++i) {
        if (!slots[std::size_t(i)]) continue;
        std::string value = rec[std::size_t(i)];
        if (head && (i == 3 || i == 4)) value.clear();
        rs->SetFieldAt(*slots[std::size_t(i)], value);
      }
      if (request.mode == 1) {
        r.SetParameter("附件数", rec[5]);
        if (fixed) {
          r.SetParameter("主管", rec[6]);
          r.SetParameter("出纳", rec[7]);
          r.SetParameter("审核", rec[8]);
          r.SetParameter("制单", rec[9]);
        }
      }
      rs->Post();
    }
  };
  return Built::Ok(std::move(rep));
}

}  // namespace yj::vouchers
