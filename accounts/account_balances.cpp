// Account balances: one pass over the rows, grouped in a hash map.
#include "accounts/account_balances.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "accounts/account_tables.h"
#include "accounts/posting_reader.h"
#include "accounts/unit_table.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "shell/books/table_access.h"
#include "shell/books/book_tables.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

// PairKey joins the two names with a NUL byte between them, so ("ab","c") gives "ab\0c" and
// ("a","bc") gives "a\0bc", and the two keys never collide. It is the same layout Find writes into
// m_key, and the chart lookup uses it for the detail map.
std::string PairKey(std::string_view general, std::string_view detail) {
  std::string key;
  key.reserve(general.size() + detail.size() + 1);
  key.append(general);
  key.push_back('\0');
  key.append(detail);
  return key;
}

// These are the eight fields of the balance layout, in the order of AccountBalanceRow's members.
// The write loop pairs index i here with rowValues[i], so the two lists must keep the same order.
constexpr const char* BalanceFieldNames[] = {"年", "月", "总账科目", "明细科目", "借方金额", "贷方金额", "余额", "方向"};

}  // namespace

// The stored text is trimmed and kept only when it is exactly DebitSide or CreditSide. Any other
// text, a blank one included, becomes "", which Finish treats as a pair that still needs a side
// from the lookup.
std::string NormalizedSide(std::string_view stored) {
  const std::string side = text::Trim(stored);
  if (side == DebitSide || side == CreditSide) return side;
  return {};
}

// The key is rebuilt in the reused m_key buffer and looked up as a string_view through the
// transparent KeyHash and equal_to<>, so a hit allocates no string. A new pair is appended to
// m_entries, which keeps pairs in first-seen order. Its side comes from that first row only; later
// rows' sides are ignored.
AccountBalanceReducer::Entry& AccountBalanceReducer::Find(std::string_view general, std::string_view detail,
                                                          std::string_view side, bool sideNormalized) {
  m_key.assign(general);
  m_key.push_back('\0');
  m_key.append(detail);
  const auto it = m_index.find(std::string_view(m_key));
  if (it != m_index.end()) return m_entries[it->second];
  // The index is recorded before emplace_back, so m_entries.size() is the position the new entry
  // is about to take.
  m_index.emplace(m_key, m_entries.size());
  // sideNormalized skips trimming again when the side comes from another reducer's entry, which
  // Add already normalised.
  return m_entries.emplace_back(Entry{{std::string(general), std::string(detail)}, 0, 0,
                                      sideNormalized ? std::string(side) : NormalizedSide(side)});
}

// Amounts are summed in whole cents. The side matters only when this row creates the pair.
void AccountBalanceReducer::Add(std::string_view general, std::string_view detail, std::int64_t debitCents,
                                std::int64_t creditCents, std::string_view side) {
  Entry& entry = Find(general, detail, side, false);
  entry.debitCents += debitCents;
  entry.creditCents += creditCents;
}

// Merge walks the later reducer's entries in their first-seen order. Pairs new to this reducer are
// appended after the existing ones, as one pass over both parts would order them. A pair already
// here keeps its own side and only adds the later part's cents.
void AccountBalanceReducer::Merge(const AccountBalanceReducer& later) {
  for (const Entry& part : later.m_entries) {
    Entry& entry = Find(part.pair.general, part.pair.detail, part.side, true);
    entry.debitCents += part.debitCents;
    entry.creditCents += part.creditCents;
  }
}

// Rows come out in entry order. For example, side "假" with debit 30000 cents and credit 50000
// cents gives a balance of 20000 cents, stored as CentsAmount. A pair with no side goes to
// withoutSide and adds nothing to balanceCents.
AccountBalanceReducer::Result AccountBalanceReducer::Finish(double year, double month, const SideLookup& lookup) const {
  Result result;
  result.rows.reserve(m_entries.size());
  for (const Entry& entry : m_entries) {
    std::string side = entry.side;
    // The lookup is asked only when the first row had no valid side. Its answer is normalised
    // again, so a chart text other than 真 or 假 still leaves the pair without a side.
    if (side.empty() && lookup) side = NormalizedSide(lookup(entry.pair.general, entry.pair.detail));
    if (side.empty()) {
      result.withoutSide.push_back(entry.pair);
      continue;
    }
    const std::int64_t balanceCents = BalanceOnSide(side, entry.debitCents, entry.creditCents);
    result.balanceCents += balanceCents;
    result.rows.push_back({year, month, entry.pair.general, entry.pair.detail, text::CentsAmount(entry.debitCents),
                           text::CentsAmount(entry.creditCents), text::CentsAmount(balanceCents), side});
  }
  return result;
}

std::string BalanceRowsRefusal(std::span<const AccountBalanceRow> rows, std::string_view refused) {
  for (const AccountBalanceRow& row : rows) {
    // A pair with an empty detail is named by its general account alone, otherwise as
    // "general/detail".
    const std::string name = row.detail.empty() ? row.general : row.general + "/" + row.detail;
    if (const std::string beyond = text::StoredAmountRefusal(name, {row.debit, row.credit, row.balance});
        !beyond.empty())
      return beyond + "，" + std::string(refused);
  }
  return {};
}

// The maps are held by shared_ptr, so the lookup lambda returned in ChartSides keeps them alive
// after this function returns.
ChartSides LoadChartSides(const shell::UnitBooks& books) {
  ChartSides sides;
  auto generals = std::make_shared<std::unordered_map<std::string, std::string>>();
  auto details = std::make_shared<std::unordered_map<std::string, std::string>>();
  const auto read = [&](std::string_view name, const std::function<void(const store::RecordView&)>& take) {
    shell::BookTable opened = shell::OpenBookTable(books, name);
    if (!opened) {
      // A table that is missing is not an error and simply gives no sides. Only the first
      // failure's text is kept.
      if (!opened.missing() && sides.error.empty()) sides.error = opened.error();
      return;
    }
    const store::LiveScanned scanned = opened->ScanLiveCounted([&](const store::RecordView& r) {
      take(r);
      return true;
    });
    if (!scanned && sides.error.empty()) sides.error = shell::UnreadTableText(opened.table());
    // Damaged records are added to leftOut whether or not the scan failed.
    sides.leftOut.AddDamaged(opened.path(), scanned.damagedRecords);
  };
  read(GeneralAccountTableName, [&](const store::RecordView& r) {
    // try_emplace keeps the first record of a repeated account. An empty side is stored as well,
    // so such an account answers "".
    generals->try_emplace(r.Text("总账科目"), NormalizedSide(r.Text("方向")));
  });
  for (std::string_view name : {DetailAccountTableName, ColumnAccountTableName}) {
    read(name, [&](const store::RecordView& r) {
      const std::string side = NormalizedSide(r.Text("方向"));
      // Pairs without a valid side are left out, so the lookup falls back to the general account.
      // Because the detail table is read first and try_emplace keeps the first entry, its side
      // wins over the column table's.
      if (!side.empty()) details->try_emplace(PairKey(r.Text("总账科目"), r.Text("明细科目")), side);
    });
  }
  // ok reflects only the error; the sides of the tables that did open stay in lookup.
  sides.ok = sides.error.empty();
  sides.lookup = [generals, details](std::string_view general, std::string_view detail) -> std::string {
    // An empty detail, or a pair not found in details, is answered from the general account's
    // side.
    if (!detail.empty()) {
      auto it = details->find(PairKey(general, detail));
      if (it != details->end()) return it->second;
    }
    auto it = generals->find(std::string(general));
    return it == generals->end() ? std::string() : it->second;
  };
  return sides;
}

// The error and leftOut are discarded here; only the lookup is kept.
SideLookup ChartSideLookup(const shell::UnitBooks& books) { return LoadChartSides(books).lookup; }

AccountBalancesOutcome ComputeAccountBalances(const shell::UnitBooks& books, std::string_view tablePath, int year, int month,
                                              const SideLookup& lookup) {
  const shell::PasswordEntry& databasePassword = books.databasePassword;
  const std::string path(tablePath);
  const std::string workPath = shell::WorkTablePath("lsjg.edb");
  AccountBalanceReducer reducer;
  {
    shell::BookTable opened = shell::OpenBookTable(path, databasePassword);
    if (!opened) {
      return AccountBalancesOutcome::Failed("不能打开余额表：" + opened.error());
    }
    store::Table& table = opened.table();
    for (const char* name : BalanceFieldNames) {
      // FieldPosition answers 0 for a missing field. Positions count from 1, which is why the
      // write loop subtracts 1.
      if (table.FieldPosition(name) == 0) {
          return AccountBalancesOutcome::Failed("余额表缺少字段：" + std::string(name));
      }
    }
    PostingPeriod everyRow;
    // Rows of every year are reduced; year and month only date the output rows.
    everyRow.everyYear = true;
    // Each part's postings go through Add, and the parts are folded into reducer with Merge.
    const PostingsRead read = ReducePostings(
        table, everyRow, reducer,
        [](AccountBalanceReducer& part, const Posting& p) {
          part.Add(p.account, p.detail, p.debitCents, p.creditCents, p.direction);
        },
        [](AccountBalanceReducer& all, const AccountBalanceReducer& part) { all.Merge(part); });
    if (!read) {
      return AccountBalancesOutcome::Failed("读余额表失败：" + read.error);
    }
    // The rewrite would drop the damaged rows, and the balances lack them.
    if (read.damagedRecords > 0) {
      return AccountBalancesOutcome::Failed(DamagedRecordsText({path, read.damagedRecords}, "不能重算余额"));
    }
    // The new file takes the table's structure and password.
    if (const Status made = shell::MakeWorkTableFolder(); !made)
      return AccountBalancesOutcome::Failed("不能建立临时表：" + made.error);
    // The work table is created from the open source table, so it takes that table's structure.
    if (!store::CreateTableLike(workPath, table)) {
      return AccountBalancesOutcome::Failed("不能建立临时表：" + store::LastStoreError());
    }
  }
  const auto result = reducer.Finish(year, month, lookup);
  // The amount range is checked before any record is written; on a refusal the already created
  // work files are deleted.
  if (const std::string beyond = BalanceRowsRefusal(result.rows, "不能重算余额"); !beyond.empty()) {
    store::DeleteTableFiles(workPath);
    return AccountBalancesOutcome::Failed(beyond);
  }
  {
    shell::BookTable opened = shell::OpenBookTable(workPath, databasePassword);
    if (!opened) {
      store::DeleteTableFiles(workPath);
      return AccountBalancesOutcome::Failed("写余额表失败：" + opened.error());
    }
    store::Table& work = opened.table();
    bool written = true;
    // values is sized to the work table's full field count. The fill resets any field beyond the
    // eight to an empty Value on every row.
    std::vector<store::Value> values(static_cast<std::size_t>(work.FieldCount()));
    int positions[8];
    for (int i = 0; i < 8; ++i) positions[i] = work.FieldPosition(BalanceFieldNames[i]);
    for (const auto& row : result.rows) {
      // Writing stops at the first AddRecord that fails.
      if (!written) break;
      std::fill(values.begin(), values.end(), store::Value());
      const store::Value rowValues[8] = {row.year,  row.month,  row.general, row.detail,
                                         row.debit, row.credit, row.balance, row.side};
      for (int i = 0; i < 8; ++i) values[static_cast<std::size_t>(positions[i] - 1)] = rowValues[i];
      written = work.AddRecord(values);
    }
    // A failed Close counts as a failed write, so the copy only runs after a successful Close.
    if (!work.Close()) written = false;
    if (!written) {
      store::DeleteTableFiles(workPath);
      return AccountBalancesOutcome::Failed("写余额表失败：" + store::LastStoreError());
    }
  }
  if (!store::CopyTableFiles(workPath, path)) {
    store::DeleteTableFiles(workPath);
    return AccountBalancesOutcome::Failed("写余额表失败：" + store::LastStoreError());
  }
  store::DeleteTableFiles(workPath);
  // The pairs that found no side are returned for the caller to name.
  return AccountBalancesOutcome::Ok(result.withoutSide);
}

}  // namespace yj::accounts
