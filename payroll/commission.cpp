// Sales commission. See commission.h.
#include "payroll/commission.h"

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/books/year_code.h"

namespace yj::payroll {

namespace {

// Field positions are 1-based. Text that is no number reads as 0.
double FieldNumber(const store::RecordView& r, int position) {
  return text::NumberOrZero(r.Text(position));
}

}  // namespace

// The kind is read from the ini file. Tiers are loaded only for kind "1", but the reduction is
// read for every kind.
StoredCommission ReadCommissionSettings(const PayrollContext& context) {
  CommissionSettings s;
  // An absent key gives "", which is neither "1" nor "2", so commission is off.
  s.kind = ini::ReadIniString(fs::JoinPath(context.commissionFolder, shell::CommissionSettingsName), "tcfa", "xzfa",
                              "");
  if (s.kind == "1") {
    shell::BookTable t = shell::OpenBookTable(fs::JoinPath(context.commissionFolder, shell::CommissionTierTableName),
                                              context.books.databasePassword);
    // A missing tier table is not an error; it only leaves the tier list empty.
    if (!t.ok() && !t.missing()) return StoredCommission::Failed(t.error());
    if (t.ok()) {
      const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
        // Fields 1 to 3 are lower, upper and rate. Records with fewer than three fields are
        // skipped.
        if (r.FieldCount() >= 3) s.tiers.push_back({FieldNumber(r, 1), FieldNumber(r, 2), FieldNumber(r, 3)});
        return true;
      });
      if (!read) return StoredCommission::Failed(shell::UnreadTableText(t.table()));
      // A damaged tier would give its sales no rate.
      if (read.damagedRecords > 0)
        return StoredCommission::Failed(shell::DamagedRecordsText(t.path(), read.damagedRecords, "不能计算提成"));
    }
  }
  shell::BookTable f = shell::OpenBookTable(fs::JoinPath(context.commissionFolder, shell::CommissionSchemeTableName),
                                            context.books.databasePassword);
  if (!f.ok() && !f.missing()) return StoredCommission::Failed(f.error());
  bool first = true;
  if (f.ok()) {
    const store::LiveScanned read = f->ScanLiveCounted([&](const store::RecordView& r) {
      // A reduction that is no number leaves the default.
      if (first && r.FieldCount() >= 4) (void)text::ReadNumberText(r.Text(4), s.reduction);
      first = false;
      // Returning false ends the scan after the first live record, so only that record can set the
      // reduction.
      return false;
    });
    if (!read) return StoredCommission::Failed(shell::UnreadTableText(f.table()));
    // A damaged record before the first one read may be the reduction.
    if (read.damagedRecords > 0)
      return StoredCommission::Failed(shell::DamagedRecordsText(f.path(), read.damagedRecords, "不能计算提成"));
  }
  return StoredCommission::Ok(std::move(s));
}

// The wage month is paid on the month before. Wage month 5 of year Y gives month 4 of Y; 1, or any
// lower value, gives 12 of Y − 1.
SalesMonth SalesMonthOf(int year, int wageMonth) {
  if (wageMonth <= 1) return {text::IntToText(year - 1), 12};
  return {text::IntToText(year), wageMonth - 1};
}

std::string SalesLinePath(const PayrollContext& context, std::string_view yearText) {
  return fs::JoinPath(fs::JoinPath(context.programFolder, "xsk"),
                      shell::SalesLineTableName(shell::YearToLetterCode(yearText)));
}

MonthSalesList ReadMonthSales(const PayrollContext& context, const SalesMonth& month) {
  shell::BookTable opened =
      shell::OpenBookTable(SalesLinePath(context, month.yearText), context.books.databasePassword);
  if (!opened.ok()) {
    // A missing table is success with missing set and no sales, so the caller can tell it apart
    // from a month without sales.
    if (opened.missing()) return MonthSalesList::Ok({true, {}});
    return MonthSalesList::Failed(opened.error());
  }
  MonthSalesByPerson list;
  std::map<std::string, MonthSales>& sales = list.sales;
  const store::Table& t = opened.table();
  const int person = t.FieldPosition("提成人"), date = t.FieldPosition("日期"), link = t.FieldPosition("提成关联"),
            amount = t.FieldPosition("金额"), own = t.FieldPosition("提成金额");
  // If any needed field is absent (position below 1), the result is an empty list that is ok and
  // not marked missing.
  if (person < 1 || date < 1 || link < 1 || amount < 1 || own < 1) return MonthSalesList::Ok(std::move(list));
  const store::LiveScanned read = t.ScanLiveCounted([&](const store::RecordView& r) {
    const text::DateParts d = text::DateFromSerial(r.Get(date).AsNumber());
    // The year is compared as text with month.yearText, so both must come from IntToText in the
    // same form.
    if (d.month != month.month || text::IntToText(d.year) != month.yearText) return true;
    // Creates an entry on first sight of a seller, an empty seller name included.
    MonthSales& s = sales[r.Text(person)];
    (r.Text(link).empty() ? s.plain : s.linked) += r.Get(amount).AsNumber();
    s.ownCommission += r.Get(own).AsNumber();
    return true;
  });
  if (!read) return MonthSalesList::Failed(shell::UnreadTableText(t));
  // A damaged line may be a sale of the month: its commission would be
  // missing from the wages.
  if (read.damagedRecords > 0)
    return MonthSalesList::Failed(shell::DamagedRecordsText(t.Path(), read.damagedRecords, "不能计算提成"));
  return MonthSalesList::Ok(std::move(list));
}

double TierRate(const std::vector<CommissionTier>& tiers, double total) {
  for (const CommissionTier& t : tiers)
    if (total - t.lower > -text::AmountTolerance && total - t.upper < -text::AmountTolerance) return t.rate;
  return 0;
}

std::string CommissionText(const CommissionSettings& settings, const MonthSales& sales) {
  // Any kind other than "2" goes through the tiers. Tiers are read only for kind "1", so other
  // kinds find none and get rate 0.
  if (settings.kind == "2") return text::MoneyStoredText(sales.ownCommission);
  const double total = sales.plain + sales.linked;
  if (total <= text::AmountTolerance) return {};
  const double rate = TierRate(settings.tiers, total);
  // Each part is rounded on its own. Plain 1000 and linked 500 at rate 0.03 with reduction 0.5
  // give 30 + 7.5 = 37.5.
  return text::MoneyStoredText(text::RoundMoney(sales.plain * rate) +
                                              text::RoundMoney(sales.linked * rate * settings.reduction));
}

}  // namespace yj::payroll
