// The three-column and general ledgers: entries, carried figures and rows.
#include "ledgers/ledger_book.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/delimited_text.h"
#include "shell/table_access.h"

namespace yj::ledgers {

namespace {

// Month, day and number texts: whole numbers take the short way.
std::string CountText(double value) {
  if (value == static_cast<double>(static_cast<std::int64_t>(value)) && value > -1e9 && value < 1e9)
    return std::to_string(static_cast<std::int64_t>(value));
  return text::NumberToText(value);
}

store::Table OpenNamingFailure(const std::string& path, const shell::PasswordEntry& password,
                               std::vector<std::string>& unread) {
  store::Table table = shell::OpenDatabaseWithPassword(path, password);
  if (!table.IsOpen() && fs::FileExists(path)) unread.push_back(path);
  return table;
}

}  // namespace

std::string BalanceDirection(std::string_view side, double balance) {
  if (text::IsZeroAmount(balance)) return "平";
  const bool debitSide = accounts::IsDebitSide(side);
  return (balance > 0) == debitSide ? "借" : "贷";
}

std::string GeneralLedgerSummary(std::string_view storedSummary) {
  auto parts = shell::SplitText(storedSummary, "&");
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  return "从" + parts[0] + "-" + parts[1] + "号凭证，从" + parts[2] + "-" + parts[3] + "日";
}

LedgerBook BuildLedgerBook(const LedgerQuery& query) {
  LedgerBook book;
  const double year = text::TextToNumber(query.yearText);
  const double first = text::TextToNumber(query.firstMonthText);
  const double last = text::TextToNumber(query.lastMonthText);
  const bool general = query.source == LedgerSource::Summaries;
  const bool detail = !general && !query.detail.empty();
  double carriedDebit = 0, carriedCredit = 0;
  {
    const std::string path = general ? fs::JoinPath(query.unitFolder, SummaryTableName) : query.voucherPath;
    store::Table table = OpenNamingFailure(path, query.databasePassword, book.unreadTables);
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int dayField = table.FieldPosition("日"), numberField = table.FieldPosition("号");
    const int summaryField = table.FieldPosition("摘要");
    const int accountField = table.FieldPosition(detail ? "核算科目" : "总账科目");
    const int detailField = detail ? table.FieldPosition("明细科目") : 0;
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    if (!table.IsOpen()) {
      // A missing table holds no entries (a unit without saved summaries);
      // one that is there but did not open is named above.
    } else if (accountField == 0 || (detail && detailField == 0)) {
      book.unreadTables.push_back(path);
    } else {
      const bool read = table.ScanLive([&](const store::RecordView& r) {
        if (!text::SameNumber(r.Number(yearField), year)) return true;
        if (r.Text(accountField) != query.account) return true;
        if (detail && r.Text(detailField) != query.detail) return true;
        const double month = r.Number(monthField);
        if (month - first < -text::AmountTolerance) {
          carriedDebit += r.Number(debitField);
          carriedCredit += r.Number(creditField);
          return true;
        }
        if (month - last > text::AmountTolerance) return true;
        std::string summary = r.Text(summaryField);
        if (general) summary = GeneralLedgerSummary(summary);
        book.entries.push_back({month, r.Number(dayField), r.Number(numberField), std::move(summary),
                                r.Number(debitField), r.Number(creditField)});
        return true;
      });
      if (!read) book.unreadTables.push_back(path);
    }
  }
  {
    // The opening rows: the previous year's month 12, appended after the
    // year's earlier entries.
    const std::string path =
        fs::JoinPath(query.unitFolder, detail ? accounts::DetailBalanceTableName : accounts::GeneralBalanceTableName);
    store::Table table = OpenNamingFailure(path, query.databasePassword, book.unreadTables);
    const int detailField = table.FieldPosition("明细科目");
    if (!detail || detailField != 0) {
      table.ScanLive([&](const store::RecordView& r) {
        if (!text::SameNumber(r.Number("年"), year - 1) || !text::SameNumber(r.Number("月"), 12)) return true;
        if (r.Text("总账科目") != query.account) return true;
        if (detail && r.Text(detailField) != query.detail) return true;
        carriedDebit += r.Number("借方金额");
        carriedCredit += r.Number("贷方金额");
        return true;
      });
    }
  }
  // Month by month, entry order kept within a month.
  std::stable_sort(book.entries.begin(), book.entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
    return a.month - b.month < -text::AmountTolerance;
  });
  book.carriedDebit = carriedDebit;
  book.carriedCredit = carriedCredit;
  book.carriedBalance = accounts::BalanceOnSide(query.side, carriedDebit, carriedCredit);
  return book;
}

std::string CarriedLabel(std::string_view firstMonthText) {
  return firstMonthText == "1" ? "上年结转" : "上月结转";
}

std::vector<std::string> LedgerHeaderItems(const LedgerQuery& query, const LedgerBook& book,
                                           std::string_view organization) {
  const bool general = query.source == LedgerSource::Summaries;
  std::string title, name = " ";
  if (general) {
    name = "科目名称：" + query.account;
  } else {
    title = query.account;
    if (!query.detail.empty()) name = "明细科目：" + query.detail;
  }
  return {title,
          std::string(organization),
          query.yearText,
          CarriedLabel(query.firstMonthText),
          "累    计",
          text::NumberToText(book.carriedDebit),
          text::NumberToText(book.carriedCredit),
          text::NumberToText(book.carriedBalance),
          " ",
          name};
}

std::vector<LedgerDisplayRow> LedgerDisplayRows(const LedgerQuery& query, const LedgerBook& book) {
  std::vector<LedgerDisplayRow> rows;
  rows.reserve(book.entries.size() + 25);
  const bool general = query.source == LedgerSource::Summaries;
  LedgerDisplayRow carried;
  carried.kind = LedgerRowKind::Carried;
  carried.summary = CarriedLabel(query.firstMonthText);
  carried.debit = book.carriedDebit;
  carried.credit = book.carriedCredit;
  carried.balance = book.carriedBalance;
  carried.direction = BalanceDirection(query.side, carried.balance);
  rows.push_back(carried);

  double change = 0, cumulativeDebit = 0, cumulativeCredit = 0, monthDebit = 0, monthCredit = 0;
  auto closeMonth = [&](double month) {
    cumulativeDebit += monthDebit;
    cumulativeCredit += monthCredit;
    const double balance = change + book.carriedBalance;
    LedgerDisplayRow total;
    total.kind = LedgerRowKind::MonthTotal;
    total.month = text::NumberToText(month);
    total.summary = "本月合计";
    total.debit = monthDebit;
    total.credit = monthCredit;
    total.balance = balance;
    total.direction = BalanceDirection(query.side, balance);
    rows.push_back(total);
    LedgerDisplayRow cumulative;
    cumulative.kind = LedgerRowKind::Cumulative;
    cumulative.month = total.month;
    cumulative.summary = "累    计";
    cumulative.debit = cumulativeDebit;
    cumulative.credit = cumulativeCredit;
    cumulative.balance = balance;
    cumulative.direction = total.direction;
    rows.push_back(cumulative);
    monthDebit = monthCredit = 0;
  };
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const LedgerEntry& e = book.entries[i];
    change += accounts::BalanceOnSide(query.side, e.debit, e.credit);
    monthDebit += e.debit;
    monthCredit += e.credit;
    LedgerDisplayRow row;
    row.month = CountText(e.month);
    row.day = CountText(e.day);
    row.word = general ? "汇" : "";
    row.number = CountText(e.number);
    row.summary = e.summary;
    row.debit = e.debit;
    row.credit = e.credit;
    row.balance = change + book.carriedBalance;
    row.direction = BalanceDirection(query.side, row.balance);
    rows.push_back(std::move(row));
    // A month group ends where the next entry's month differs.
    if (i + 1 == book.entries.size() || !text::SameNumber(book.entries[i + 1].month, e.month)) closeMonth(e.month);
  }
  return rows;
}

}  // namespace yj::ledgers
