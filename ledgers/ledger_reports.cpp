// Loading the ledger templates and feeding them.
#include "ledgers/ledger_reports.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "platform/report/paper.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/printing/report_templates.h"

namespace yj::ledgers {

namespace {

// Values past the recordset's field count are dropped. Fields past the end of `values` keep
// whatever Append gave them, and Post stores the record.
void AddRecord(report::Recordset& rs, const std::vector<std::string>& values) {
  rs.Append();
  for (std::size_t i = 0; i < values.size() && i < rs.fields.size(); ++i) rs.SetFieldAt(i, values[i]);
  rs.Post();
}

void SetHeaderItems(report::Report& report, const std::vector<std::string>& items) {
  // The order matches LedgerHeaderItems. Every one of the ten names is set, and an item the list
  // lacks becomes an empty string.
  static constexpr const char* Names[] = {"科目名",   "核算单位", "年",       "上年名",   "累计名",
                                          "转上年借", "转上年贷", "转上年余", "明细标题", "明细名称"};
  for (std::size_t k = 0; k < std::size(Names); ++k) report.SetParameter(Names[k], k < items.size() ? items[k] : "");
}

std::string Amount(double value) { return text::MoneyStoredText(value); }

// Cents go to an amount before formatting, e.g. 12345 cents print as the amount 123.45.
std::string CentsText(std::int64_t cents) { return Amount(text::CentsAmount(cents)); }

// The carried balance as the ledger templates show it: its side and amount.
void SetCarriedBalance(report::Report& report, std::string_view side, std::int64_t balanceCents) {
  // The direction comes from the signed balance and the amount from its magnitude. For example,
  // -50000 cents on a "真" side shows as 贷 with 500.00.
  report.SetParameter("上年借贷", BalanceDirection(side, text::CentsAmount(balanceCents)));
  report.SetParameter("上年余额", CentsText(balanceCents < 0 ? -balanceCents : balanceCents));
}

// A running balance on the account's side in cents, as the record's 借贷 and
// 余额.
class RunningBalance {
 public:
  // Starts from the carried balance, so the first entry's balance already includes the carried
  // figures.
  RunningBalance(std::string side, std::int64_t carriedCents) : m_side(std::move(side)), m_cents(carriedCents) {}
  // Adds one entry; gives {借贷, 余额}.
  std::pair<std::string, std::string> Add(std::int64_t debitCents, std::int64_t creditCents) {
    // Adds the entry's movement on the account's side as accounts::BalanceOnSide gives it, in
    // whole cents. For example, carried 10000 on a "真" side plus a debit of 2500 gives 12500,
    // shown as 借 125.00.
    m_cents += accounts::BalanceOnSide(m_side, debitCents, creditCents);
    return {BalanceDirection(m_side, text::CentsAmount(m_cents)), CentsText(m_cents < 0 ? -m_cents : m_cents)};
  }

 private:
  std::string m_side;
  std::int64_t m_cents = 0;
};

}  // namespace

// These are the names LoadReportTemplate looks up. A value outside the enum gives an empty view.
std::string_view LedgerTemplateName(LedgerTemplate which) {
  switch (which) {
    case LedgerTemplate::Summary: return "科目汇总表";
    case LedgerTemplate::DetailDebit: return "三栏明细账借方";
    case LedgerTemplate::DetailCredit: return "三栏明细账贷方";
    case LedgerTemplate::GeneralDebit: return "总分类账借方";
    case LedgerTemplate::GeneralCredit: return "总分类账贷方";
    case LedgerTemplate::MultiColumnDebit: return "多栏明细账借方";
    case LedgerTemplate::MultiColumnCredit: return "多栏明细账贷方";
  }
  return {};
}

// Items the text lacks are taken from the defaults at the same position. For example, "10,10" with
// defaults "a,b,c,d" gives 10,10,c,d, then blanks up to ten items.
std::vector<std::string> MarginItems(std::string_view text, std::string_view defaults) {
  auto items = text::SplitText(text, ",");
  const auto fallback = text::SplitText(defaults, ",");
  if (items.size() < fallback.size()) {
    for (std::size_t k = items.size(); k < fallback.size(); ++k) items.push_back(fallback[k]);
  }
  // Guarantees indexes 0 to 9 exist. A longer list is kept whole, not cut.
  items.resize(std::max<std::size_t>(items.size(), 10));
  return items;
}

void ApplyMarginItems(report::Report& report, const std::vector<std::string>& items, bool setOrientation) {
  auto item = [&](std::size_t k) { return k < items.size() ? items[k] : std::string(); };
  report::Printer& p = report.printer;
  // Margin items are millimetres and the printer takes centimetres, so "25" becomes 2.5.
  p.leftMarginCm = text::TextToNumber(item(0)) / 10;
  p.rightMarginCm = text::TextToNumber(item(1)) / 10;
  p.topMarginCm = text::TextToNumber(item(2)) / 10;
  p.bottomMarginCm = text::TextToNumber(item(3)) / 10;
  // An item 6 of "1" gives orientation 2. Anything else, including empty or "0", gives 1, the
  // orientation SummaryRowsPerPage treats as 29 rows.
  if (setOrientation) p.orientation = static_cast<int>(text::TextToNumber(item(6))) + 1 == 2 ? 2 : 1;
  // Custom paper takes its width and length from items 8 and 9 without dividing by 10. An empty
  // item 7 keeps the template's paper.
  if (item(7) == "自定义") {
    p.SetPaperSizeCode(report::Printer::CustomPaper);
    p.paperWidthCm = text::TextToNumber(item(8));
    p.paperLengthCm = text::TextToNumber(item(9));
  } else if (!item(7).empty()) {
    p.SetPaperName(item(7));
  }
}

int SummaryRowsPerPage(const report::Report& report) { return report.printer.orientation == 1 ? 29 : 19; }

// size() counts bytes, so multibyte names get fewer blanks than their character count suggests.
// Text of ten bytes or more is returned unchanged, not cut.
std::string PadSignature(std::string_view text) {
  std::string padded(text);
  if (padded.size() < 10) padded.append(10 - padded.size(), ' ');
  return padded;
}

report::TemplateResult PrepareSummaryReport(report::Report& report, const SummaryReportInput& input,
                                            const std::vector<std::string>& marginItems) {
  // The heading prints the boxes as the save reads them, or nothing.
  const Result<SummaryBoxes> heading = SummaryHeading(input.boxes);
  // Returns before the template is loaded, so the report is left as it was and carries only the
  // heading's error.
  if (!heading) {
    report::TemplateResult refused;
    refused.error = heading.error();
    return refused;
  }
  auto loaded = shell::LoadReportTemplate(report, LedgerTemplateName(LedgerTemplate::Summary));
  if (!loaded.ok) return loaded;
  ApplyMarginItems(report, marginItems, true);
  // Reads the orientation ApplyMarginItems has just set, so this must follow it.
  if (report.detailGrid) report.detailGrid->content.rowsPerPage = SummaryRowsPerPage(report);
  const SummaryBoxes& b = *heading;
  report.SetParameter("时间", b.year + " 年 " + b.month + " 月");
  report.SetParameter("核算单位", "核算单位：" + input.organization);
  report.SetParameter("第号", "从第：  " + b.first + "  号到第 " + b.last + " 号");
  report.SetParameter("号", "汇  " + b.number + "  号");
  report.SetParameter("会计主管", "会计主管： " + PadSignature(b.signatures[0]) + "  出纳： " +
                                      PadSignature(b.signatures[1]) + "审核： " + PadSignature(b.signatures[2]) +
                                      "制单： " + PadSignature(b.signatures[3]));
  // The rows are copied into shared ownership because the callback runs whenever the report
  // fetches, possibly after `input` is gone.
  auto rows = std::make_shared<std::vector<SummaryRow>>(input.rows);
  report.onFetchRecords = [rows](report::Report& r) {
    report::Recordset* rs = r.GetRecordset();
    if (!rs) return;
    for (const SummaryRow& row : *rows) AddRecord(*rs, {row.account, Amount(row.debit), Amount(row.credit), ""});
  };
  return loaded;
}

namespace {

// A ledger wider than its paper (many analysis columns, or a narrow page)
// continues on further pages, each starting again with the date, voucher
// and summary columns, so every figure stands beside its own row's date and
// 摘要.
void RepeatThroughSummary(report::Report& report) {
  // Counts visible columns up to and including 摘要. For example, visible 月, 日, 字, 号, 摘要 gives 5
  // repeated columns. Hidden columns are skipped, and without a visible 摘要 the setting stays as
  // the template had it.
  if (!report.detailGrid) return;
  int titles = 0;
  for (const report::Column& column : report.detailGrid->columns) {
    if (!column.visible) continue;
    ++titles;
    if (column.name == "摘要") {
      report.detailGrid->repeatColumns = titles;
      return;
    }
  }
}

}  // namespace

report::TemplateResult PrepareLedgerReport(report::Report& report, const LedgerQuery& query, const LedgerBook& book,
                                           std::string_view organization) {
  // The side and the source together choose one of four templates.
  const bool debit = accounts::IsDebitSide(query.side);
  const bool general = query.source == LedgerSource::Summaries;
  const LedgerTemplate which = general ? (debit ? LedgerTemplate::GeneralDebit : LedgerTemplate::GeneralCredit)
                                       : (debit ? LedgerTemplate::DetailDebit : LedgerTemplate::DetailCredit);
  auto loaded = shell::LoadReportTemplate(report, LedgerTemplateName(which));
  if (!loaded.ok) return loaded;
  SetHeaderItems(report, LedgerHeaderItems(query, book, organization));
  RepeatThroughSummary(report);
  // The template's cumulative rows accumulate from these zeros, so they count from the first month
  // of the period.
  report.SetParameter("累计借", "0");
  report.SetParameter("累计贷", "0");
  SetCarriedBalance(report, query.side, book.carriedBalanceCents);
  // Entries, side and carried balance are captured by value, so the callback does not depend on
  // `book` or `query` living on.
  auto entries = std::make_shared<std::vector<LedgerEntry>>(book.entries);
  const std::string word = general ? "汇" : "";
  report.onFetchRecords = [entries, word, side = query.side, carried = book.carriedBalanceCents](report::Report& r) {
    report::Recordset* rs = r.GetRecordset();
    if (!rs) return;
    // A fresh running balance on each fetch means a refetch gives the same figures.
    RunningBalance running(side, carried);
    for (const LedgerEntry& e : *entries) {
      auto [direction, balance] = running.Add(e.debitCents, e.creditCents);
      // The field order is month, day, word, number, summary, debit, credit, direction and
      // balance. The word is "汇" for the general ledger and empty otherwise.
      AddRecord(*rs, {text::NumberToText(e.month), text::NumberToText(e.day), word, text::NumberToText(e.number),
                      e.summary, CentsText(e.debitCents), CentsText(e.creditCents), direction, balance});
    }
  };
  return loaded;
}

report::TemplateResult PrepareMultiColumnReport(report::Report& report, const MultiColumnQuery& query,
                                                const MultiColumnLedger& ledger, std::string_view organization) {
  const bool debit = accounts::IsDebitSide(query.side);
  auto loaded = shell::LoadReportTemplate(
      report, LedgerTemplateName(debit ? LedgerTemplate::MultiColumnDebit : LedgerTemplate::MultiColumnCredit));
  if (!loaded.ok) return loaded;
  SetHeaderItems(report, MultiColumnHeaderItems(query, ledger, organization));
  // All twelve column slots are set, so an unused one gets a blank title, carried 0 and cumulative
  // 0.
  for (std::size_t k = 0; k < MaxReportColumns; ++k) {
    const std::string n = std::to_string(k + 1);
    const bool used = k < ledger.columns.size();
    report.SetParameter("明细" + n, used ? ledger.columns[k] : "  ");
    // Checked separately because carriedColumnCents may be shorter than columns.
    report.SetParameter("转上年明" + n,
                        used && k < ledger.carriedColumnCents.size() ? CentsText(ledger.carriedColumnCents[k]) : "0");
    report.SetParameter("累计" + n, "0");
    // Columns the account does not have leave their room to the others.
    if (report.detailGrid)
      if (report::Column* column = report.detailGrid->FindColumn("明" + n)) column->visible = used;
  }
  // Many analysis columns with wide figures do not fit the page even
  // narrowed: they continue on further pages.
  RepeatThroughSummary(report);
  SetCarriedBalance(report, query.side, ledger.carriedBalanceCents);
  auto entries = std::make_shared<std::vector<MultiColumnEntry>>(ledger.entries);
  report.onFetchRecords = [entries, side = query.side, carried = ledger.carriedBalanceCents](report::Report& r) {
    report::Recordset* rs = r.GetRecordset();
    if (!rs) return;
    RunningBalance running(side, carried);
    for (const MultiColumnEntry& e : *entries) {
      auto [direction, balance] = running.Add(e.debitCents, e.creditCents);
      // Every multi-column record uses the word "记".
      std::vector<std::string> values = {text::NumberToText(e.month), text::NumberToText(e.day), "记",
                                         text::NumberToText(e.number), e.summary, CentsText(e.debitCents),
                                         CentsText(e.creditCents), direction, balance};
      // Twelve analysis values always follow the nine fixed ones, blank past the entry's columns.
      // AddRecord drops any the recordset has no field for.
      for (std::size_t k = 0; k < MaxReportColumns; ++k)
        values.push_back(k < e.columnCents.size() ? CentsText(e.columnCents[k]) : "");
      AddRecord(*rs, values);
    }
  };
  return loaded;
}

}  // namespace yj::ledgers
