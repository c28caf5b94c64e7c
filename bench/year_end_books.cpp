// The year-end benchmark's books. See year_end_books.h.
#include "bench/year_end_books.h"

#include <map>
#include <utility>
#include <vector>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "bench/voucher_rows.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

// With these counts, SpreadAccounts gives each code 15 variants and each variant up to 10 details.
constexpr int Variants = 15;
constexpr int DetailsPerAccount = 10;

// Codes starting with 2 or 6001 go on the credit side, and all others on the debit side. The test
// checks a prefix, so spread codes such as 2202-7 or 6001-3 keep their side.
std::string SideOf(const std::string& code) {
  return code[0] == '2' || code.rfind("6001", 0) == 0 ? std::string(accounts::CreditSide)
                                                      : std::string(accounts::DebitSide);
}

using Generals = std::map<std::string, std::string>;                       // account -> side
using Pairs = std::map<std::pair<std::string, std::string>, std::string>;  // (account, detail) -> side

// Besides writing pz.edb, fills `generals` and `pairs` with every account and pair the lines use.
// The balance and chart tables are built from these maps. The first side stored wins, but the side
// depends only on the code.
bool WriteLines(const std::string& folder, const std::string& password, std::int64_t lines, Generals& generals,
                Pairs& pairs) {
  const std::string path = fs::JoinPath(folder, shell::VoucherTableName);
  if (!store::CreateTable(path, vouchers::VoucherLineFields(), password)) return false;
  store::Table pz;
  if (!pz.Open(path, password)) return false;
  VoucherRowMaker maker(lines);
  for (std::int64_t i = 0; i < lines; ++i) {
    VoucherRow r = maker.Next();
    // The pick depends on the line index alone, so every build gives line i the same account and
    // detail.
    SpreadAccounts(r, Variants, DetailsPerAccount, static_cast<std::uint64_t>(i) * 2654435761u);
    const std::string side = SideOf(r.account);
    // Only even-numbered lines keep their detail and add a pair. Odd ones leave the field empty.
    const std::string detail = i % 2 == 0 ? r.detailAccount : std::string();
    generals.try_emplace(r.account, side);
    if (!detail.empty()) pairs.try_emplace({r.account, detail}, side);
    // The values follow the VoucherRow field order, with three changes: the account also fills the
    // sub account field, the detail is the kept or empty one, and the direction field holds the
    // account's side.
    const std::vector<store::Value> values = {
        r.year,       r.month,   r.day,      r.number, r.line,    r.color,          r.summary,      r.account,
        r.account,    detail,    r.debit,    r.credit, side,      r.spareOne,       r.spareTwo,     r.attachments,
        r.supervisor, r.cashier, r.reviewer, r.maker,  r.balance, r.reconciliation, r.sourceNumber, r.payrollAccount,
        r.autoMade};
    if (!pz.AddRecord(values)) return false;
  }
  return pz.Close();
}

// A table at `folder`\`name` of `fields` holding one record per entry of
// `entries`, made by `values`.
template <typename Entries, typename Values>
bool WriteRows(const std::string& folder, std::string_view name, const std::vector<store::FieldSpec>& fields,
               const std::string& password, const Entries& entries, Values values) {
  const std::string path = fs::JoinPath(folder, name);
  store::Table table;
  if (!store::CreateTable(path, fields, password) || !table.Open(path, password)) return false;
  // Records follow the order of `entries`; for the maps here, that is key order.
  for (const auto& entry : entries)
    if (!table.AddRecord(values(entry))) return false;
  return table.Close();
}

}  // namespace

// The lines are written first because they fill the maps that every other table is written from.
// The && chain stops at the first table that fails.
bool BuildYearEndBooks(const std::string& folder, const std::string& password, std::int64_t lines,
                       YearEndBooks& built) {
  if (!fs::CreateFolder(folder)) return false;
  Generals generals;
  Pairs pairs;
  if (!WriteLines(folder, password, lines, generals, pairs)) return false;
  using Values = std::vector<store::Value>;
  // The opening rows are dated month 12 of the year before YearEndYear: 2023 when YearEndYear is
  // 2024.
  const double opening = YearEndYear - 1.0;
  const bool written =
      WriteRows(folder, accounts::GeneralBalanceTableName, accounts::GeneralBalanceFields(), password, generals,
                [&](const auto& g) -> Values {
                  // Every general account gets the same amounts, 1000 and 250, with the balance
                  // placed on the account's side by BalanceOnSide.
                  return {opening,  12.0, g.first, 1000.0, 250.0, accounts::BalanceOnSide(g.second, 1000.0, 250.0),
                          g.second, 0.0};
                }) &&
      WriteRows(folder, accounts::DetailBalanceTableName, accounts::DetailBalanceFields(), password, pairs,
                [&](const auto& p) -> Values {
                  // Each detail pair gets 100 and 25 the same way, keyed by account and detail.
                  return {opening,
                          12.0,
                          p.first.first,
                          p.first.second,
                          100.0,
                          25.0,
                          accounts::BalanceOnSide(p.second, 100.0, 25.0),
                          p.second,
                          0.0};
                }) &&
      // The chart, as 科目设置 keeps it: 科目编码, 快捷方式 and 期初金额 left empty.
      WriteRows(folder, accounts::GeneralAccountTableName, accounts::GeneralAccountFields(), password, generals,
                [](const auto& g) -> Values {
                  return {g.first,        g.second, "",
                          store::Value(), "",       accounts::AccountKindValue(accounts::AccountKind::ThreeColumn)};
                }) &&
      WriteRows(folder, accounts::DetailAccountTableName, accounts::DetailAccountFields(), password, pairs,
                [](const auto& p) -> Values { return {"", "", p.first.first, p.first.second, 0.0, p.second}; });
  // The counts are set from the maps even when a table failed, so they are no sign of success.
  built = {generals.size(), pairs.size()};
  return written;
}

}  // namespace yj::bench
