// The ledger figures of the report formulas: one read per table, reduced per
// key.
#include "ledgers/account_totals.h"

#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/posting_tables.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {

namespace {

// Gives the request's year with its last month set to the request's month, so InPeriod passes the
// lines of month 1 through the requested month (the to-date figures); AddSource then picks the
// requested month's own lines out of these.
accounts::PostingPeriod SourcePeriod(const AccountTotalsRequest& request) {
  accounts::PostingPeriod period{request.year};
  period.lastMonth = request.month;
  return period;
}

// Opening rows are read only from month 12 of the year before. For example, a request for year
// 2026 takes rows stamped (2025, 12).
accounts::PostingPeriod OpeningPeriod(const AccountTotalsRequest& request) { return {request.year - 1, 12, 12}; }

}  // namespace

// Keys with an empty detail go into the general map, and the others go into a map of details under
// their general account. Because try_emplace keeps the first index, a key listed twice is found
// only at its first position. m_size counts every key, including ones that never match.
AccountKeyIndex::AccountKeyIndex(const std::vector<AccountKey>& keys) : m_size(keys.size()) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const AccountKey& key = keys[i];
    if (key.detail.empty())
      m_general.try_emplace(key.general, i);
    else
      m_detail[key.general].try_emplace(key.detail, i);
  }
}

// -1 tells the adders to skip this key kind for the posting.
long AccountKeyIndex::General(const std::string& general) const {
  const auto it = m_general.find(general);
  return it == m_general.end() ? -1 : static_cast<long>(it->second);
}

// Two look-ups: the general account first, then the detail within it. A general account with no
// detail keys fails at the first.
long AccountKeyIndex::Detail(const std::string& general, const std::string& detail) const {
  const auto it = m_detail.find(general);
  if (it == m_detail.end()) return -1;
  const auto found = it->second.find(detail);
  return found == it->second.end() ? -1 : static_cast<long>(found->second);
}

// The vector is sized to every key on the first match. A sum that matched nothing stays empty, so
// Merge can skip it or take it whole.
AccountFigures& AccountFigureSums::At(const AccountKeyIndex& keys, std::size_t index) {
  if (m_figures.empty()) m_figures.resize(keys.Size());
  return m_figures[index];
}

void AccountFigureSums::AddSource(const AccountKeyIndex& keys, bool detailKeys, double month,
                                  const accounts::Posting& p) {
  // Every posting reaching here is already in the source period. It always adds to the to-date
  // figures, and adds to the month figures only when its 月 equals the requested month within
  // tolerance.
  const bool inMonth = text::SameNumber(p.month, month);
  auto add = [&](long index) {
    if (index < 0) return;
    AccountFigures& f = At(keys, static_cast<std::size_t>(index));
    f.toDateDebitCents += p.debitCents;
    f.toDateCreditCents += p.creditCents;
    if (inMonth) {
      f.monthDebitCents += p.debitCents;
      f.monthCreditCents += p.creditCents;
    }
  };
  // One posting can feed two keys. Its 总账科目 feeds a general key, and its 核算科目 with 明细科目 feeds a
  // detail key. Detail matching is off for zzk.edb.
  if (keys.HasGeneral()) add(keys.General(p.account));
  if (detailKeys && keys.HasDetail()) add(keys.Detail(p.postingAccount, p.detail));
}

void AccountFigureSums::AddOpening(const AccountKeyIndex& keys, bool detail, const accounts::Posting& row) {
  // The caller's flag picks the map: bb.edb rows match general keys and mxbb.edb rows match detail
  // keys, each by the row's 总账科目.
  const long index = detail ? keys.Detail(row.account, row.detail) : keys.General(row.account);
  if (index < 0) return;
  AccountFigures& f = At(keys, static_cast<std::size_t>(index));
  f.carriedDebitCents += row.debitCents;
  f.carriedCreditCents += row.creditCents;
  // Only the first matching row in the order added sets the first figures; later rows add only to
  // the carried sums.
  if (!f.firstFound) {
    f.firstFound = true;
    f.firstDebitCents = row.debitCents;
    f.firstCreditCents = row.creditCents;
  }
}

void AccountFigureSums::Merge(AccountFigureSums& later) {
  // A part that matched no key adds nothing. An empty whole takes the part's vector as it stands.
  if (later.m_figures.empty()) return;
  if (m_figures.empty()) {
    m_figures = std::move(later.m_figures);
    return;
  }
  // Both vectors are non-empty here, and At sized each to the key count, so the indices line up.
  for (std::size_t i = 0; i < m_figures.size(); ++i) {
    AccountFigures& f = m_figures[i];
    const AccountFigures& g = later.m_figures[i];
    f.monthDebitCents += g.monthDebitCents;
    f.monthCreditCents += g.monthCreditCents;
    f.toDateDebitCents += g.toDateDebitCents;
    f.toDateCreditCents += g.toDateCreditCents;
    f.carriedDebitCents += g.carriedDebitCents;
    f.carriedCreditCents += g.carriedCreditCents;
    // `this` holds the earlier records, so its first row wins. The later part's first row counts
    // only when `this` found none.
    if (!f.firstFound && g.firstFound) {
      f.firstFound = true;
      f.firstDebitCents = g.firstDebitCents;
      f.firstCreditCents = g.firstCreditCents;
    }
  }
}

std::vector<AccountFigures> AccountFigureSums::Finish(std::size_t keyCount) && {
  std::vector<AccountFigures> figures = std::move(m_figures);
  // Resizing makes the result parallel to the keys even when nothing matched, in which case every
  // figure is 0.
  figures.resize(keyCount);
  return figures;
}

AccountTotals GatherAccountTotals(const AccountTotalsRequest& request, std::span<const accounts::Posting> source,
                                  std::span<const accounts::Posting> generalOpening,
                                  std::span<const accounts::Posting> detailOpening) {
  const AccountKeyIndex keys(request.keys);
  // Only pz.edb carries detail fields, so detail keys take part only with the voucher source.
  const bool detailKeys = request.source == TotalsSource::Vouchers;
  const accounts::PostingPeriod sourcePeriod = SourcePeriod(request), openingPeriod = OpeningPeriod(request);
  AccountFigureSums sums;
  // This overload filters by period itself, since the spans may hold any rows.
  for (const accounts::Posting& p : source)
    if (accounts::InPeriod(p, sourcePeriod)) sums.AddSource(keys, detailKeys, request.month, p);
  for (const accounts::Posting& row : generalOpening)
    if (accounts::InPeriod(row, openingPeriod)) sums.AddOpening(keys, false, row);
  for (const accounts::Posting& row : detailOpening)
    if (accounts::InPeriod(row, openingPeriod)) sums.AddOpening(keys, true, row);
  AccountTotals totals;
  totals.figures = std::move(sums).Finish(request.keys.size());
  return totals;
}

AccountTotals GatherAccountTotals(const AccountTotalsRequest& request) {
  AccountTotals totals;
  // With no keys there is no read at all.
  if (request.keys.empty()) return totals;
  const AccountKeyIndex keys(request.keys);
  const shell::PasswordEntry& password = request.books.databasePassword;
  AccountFigureSums sums;
  auto merge = [](AccountFigureSums& all, AccountFigureSums& part) { all.Merge(part); };
  {
    // The source: month and year-to-date figures. zzk.edb has no detail
    // fields: a detail key matches nothing there.
    const bool detailKeys = request.source == TotalsSource::Vouchers;
    // The source table is zzk.edb for the summary source and pz.edb otherwise.
    const std::string path = request.source == TotalsSource::Summary ? request.books.TablePath(SummaryTableName)
                                                                      : request.books.VoucherTablePath();
    // A table that exists but does not open is named in leftOut; a missing one then adds nothing.
    const store::Table table = OpenPostingTable(path, password, totals.leftOut);
    ReduceBookTable(
        table, path, SourcePeriod(request), sums,
        [&](AccountFigureSums& part, const accounts::Posting& p) {
          part.AddSource(keys, detailKeys, request.month, p);
        },
        merge, totals.leftOut);
  }
  // The opening rows of the previous year's month 12; a balance table
  // without 明细科目 matches no detail key.
  auto carry = [&](std::string_view name, bool detail) {
    // A balance table is opened only when some key could match it, which keeps reads to at most
    // one per table.
    if (detail ? !keys.HasDetail() : !keys.HasGeneral()) return;
    const std::string path = request.books.TablePath(name);
    const store::Table table = OpenPostingTable(path, password, totals.leftOut);
    // A field position of 0 means mxbb.edb has no 明细科目, so no detail key can match and the read is
    // skipped. The check applies only to an open table.
    if (detail && table.IsOpen() && table.FieldPosition("明细科目") == 0) return;
    ReduceBookTable(
        table, path, OpeningPeriod(request), sums,
        [&](AccountFigureSums& part, const accounts::Posting& row) { part.AddOpening(keys, detail, row); }, merge,
        totals.leftOut);
  };
  // Both tables feed the same sums. General and detail keys hold separate indices, so their first
  // rows do not mix.
  carry(accounts::GeneralBalanceTableName, false);
  carry(accounts::DetailBalanceTableName, true);
  totals.figures = std::move(sums).Finish(request.keys.size());
  return totals;
}

}  // namespace yj::ledgers
