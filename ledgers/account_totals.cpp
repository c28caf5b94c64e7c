// The ledger figures of the report formulas: one scan per table.
#include "ledgers/account_totals.h"

#include <unordered_map>

#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "shell/book_tables.h"
#include "shell/table_access.h"

namespace yj::ledgers {

namespace {

using KeyIndex = std::unordered_map<std::string, std::size_t>;

std::string DetailKey(std::string_view general, std::string_view detail) {
  std::string key(general);
  key.push_back('\0');
  key.append(detail);
  return key;
}

// Opens a table for reading; a table that exists but does not open is named.
store::Table OpenForTotals(const std::string& path, const shell::PasswordEntry& password,
                           std::vector<std::string>& unread) {
  store::Table table = shell::OpenDatabaseWithPassword(path, password);
  if (!table.IsOpen() && fs::FileExists(path)) unread.push_back(path);
  return table;
}

}  // namespace

AccountTotals GatherAccountTotals(const AccountTotalsRequest& request) {
  AccountTotals totals;
  totals.figures.resize(request.keys.size());
  if (request.keys.empty()) return totals;

  KeyIndex generalKeys, detailKeys;
  for (std::size_t i = 0; i < request.keys.size(); ++i) {
    const AccountKey& key = request.keys[i];
    if (key.detail.empty())
      generalKeys.try_emplace(key.general, i);
    else
      detailKeys.try_emplace(DetailKey(key.general, key.detail), i);
  }

  const double year = request.year, month = request.month;

  // The source: month and year-to-date figures.
  {
    const std::string path = request.source == TotalsSource::Summary
                                 ? fs::JoinPath(request.unitFolder, SummaryTableName)
                                 : shell::VoucherTablePath(request.unitFolder);
    store::Table table = OpenForTotals(path, request.databasePassword, totals.unreadTables);
    if (table.IsOpen()) {
      const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
      const int generalField = table.FieldPosition("总账科目");
      const int postingField = request.source == TotalsSource::Vouchers ? table.FieldPosition("核算科目") : 0;
      const int detailField = request.source == TotalsSource::Vouchers ? table.FieldPosition("明细科目") : 0;
      const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
      const bool detailsReadable = postingField != 0 && detailField != 0 && !detailKeys.empty();
      std::string key;
      const bool read = table.ScanLive([&](const store::RecordView& r) {
        if (!text::SameNumber(r.Number(yearField), year)) return true;
        const double m = r.Number(monthField);
        if (m - month > text::AmountTolerance) return true;
        const bool inMonth = text::SameNumber(m, month);
        auto add = [&](std::size_t index) {
          AccountFigures& f = totals.figures[index];
          const double debit = r.Number(debitField), credit = r.Number(creditField);
          f.toDateDebit += debit;
          f.toDateCredit += credit;
          if (inMonth) {
            f.monthDebit += debit;
            f.monthCredit += credit;
          }
        };
        if (!generalKeys.empty()) {
          auto it = generalKeys.find(r.Text(generalField));
          if (it != generalKeys.end()) add(it->second);
        }
        if (detailsReadable) {
          key = DetailKey(r.Text(postingField), r.Text(detailField));
          auto it = detailKeys.find(key);
          if (it != detailKeys.end()) add(it->second);
        }
        return true;
      });
      if (!read) totals.unreadTables.push_back(path);
    }
  }

  // The opening rows of the previous year's month 12.
  auto carry = [&](const std::string& path, const KeyIndex& keys, bool detail) {
    if (keys.empty()) return;
    store::Table table = OpenForTotals(path, request.databasePassword, totals.unreadTables);
    if (!table.IsOpen()) return;
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int generalField = table.FieldPosition("总账科目"), detailField = table.FieldPosition("明细科目");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    if (detail && detailField == 0) return;
    const bool read = table.ScanLive([&](const store::RecordView& r) {
      if (!text::SameNumber(r.Number(yearField), year - 1) || !text::SameNumber(r.Number(monthField), 12)) return true;
      auto it = detail ? keys.find(DetailKey(r.Text(generalField), r.Text(detailField)))
                       : keys.find(r.Text(generalField));
      if (it == keys.end()) return true;
      AccountFigures& f = totals.figures[it->second];
      const double debit = r.Number(debitField), credit = r.Number(creditField);
      f.carriedDebit += debit;
      f.carriedCredit += credit;
      if (!f.firstFound) {
        f.firstFound = true;
        f.firstDebit = debit;
        f.firstCredit = credit;
      }
      return true;
    });
    if (!read) totals.unreadTables.push_back(path);
  };
  carry(fs::JoinPath(request.unitFolder, accounts::GeneralBalanceTableName), generalKeys, false);
  carry(fs::JoinPath(request.unitFolder, accounts::DetailBalanceTableName), detailKeys, true);
  return totals;
}

}  // namespace yj::ledgers
