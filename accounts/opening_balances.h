// Opening balances of an accounting unit: the previous year's closing rows
// (bb.edb, mxbb.edb) and the merge lines of hand-kept books (pz.edb), as the
// opening-balance window reads, stores and resets them.
//
// Contract of the merge line: a pz.edb line with 号 0, 摘要 "\并入手工帐数据",
// 颜色 "假", 核算科目 = 总账科目, 明细科目 empty (first level) or the detail
// account, its balance in field 21 余额 and 自动生成 false. Readers take it as
// an ordinary voucher line.
//
// Every store looks its key up and rewrites the first match or adds a row, so
// a key occurs once. The balance is computed on the side (not rounded) and
// written with the amounts; figures whose balance lies beyond the amount
// range are refused by the account's name before anything is written
// (text::StoredAmountRefusal). A failed open or write says "保存失败" with the
// store's text and changes nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "accounts/year_end.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

inline constexpr std::string_view MergeLineSummary = "\\并入手工帐数据";

enum class BalanceSource {
  None = 0,
  CarriedForward = 1,  // 上年结转数: rows of bb.edb / mxbb.edb
  HandKept = 2,        // 本年元月-上月累计(不含上年): merge lines of pz.edb
};

// The table a source's figures are kept in: bb.edb (first level) or mxbb.edb
// (detail) for the carried-forward figures, pz.edb for hand-kept books.
std::string BalanceTablePath(const shell::AccountingContext& context, BalanceSource source, bool detail);

// The period a source proposes on a date: last year's December for the
// carried-forward figures; this year's previous month for hand-kept books
// (last year's December in January).
Period ProposedPeriod(BalanceSource source, int currentYear, int currentMonth);

// One account of the first-level sheet, with its stored figures if any.
struct SheetEntry {
  std::string account;
  bool stored = false;
  double debit = 0;
  double credit = 0;
  double balance = 0;
};

struct FirstLevelSheet {
  std::vector<SheetEntry> assets;       // 方向 "真", in zzkm order
  std::vector<SheetEntry> liabilities;  // any other side
  double assetTotals[3] = {0, 0, 0};    // debit, credit, balance
  double liabilityTotals[3] = {0, 0, 0};
  // A failure when a table that is there did not open (no rows then).
  shell::Outcome outcome = shell::Outcome::Success();
  // The damaged records the reads passed over, to be said beside the sheet
  // ("bb.edb 有 N 行已损坏，未计入（请用数据修复）").
  LeftOut leftOut;
};

// The accounts of zzkm.edb (for hand-kept books only those without detail
// accounts in slkm/dlkm) with the first stored row of the period each. One
// read of each table. A table not made yet holds nothing; one that is there
// but does not open fails the sheet.
FirstLevelSheet LoadFirstLevelSheet(const shell::AccountingContext& context, BalanceSource source,
                                    const Period& period);

// Stores one first-level account's cumulative debit and credit for the
// period: a bb.edb row or a first-level merge line. `side` is "真" or "假".
shell::Outcome StoreFirstLevelFigures(const shell::AccountingContext& context, BalanceSource source,
                                      const Period& period, std::string_view account, double debit, double credit,
                                      std::string_view side);

// Deletes the period's first-level figures: every bb.edb row of the period,
// or every first-level merge line of it. Detail figures stay.
shell::Outcome ResetFirstLevelFigures(const shell::AccountingContext& context, BalanceSource source,
                                      const Period& period);

// A general account that has detail accounts, with the side of its first
// detail record.
struct DetailGeneral {
  std::string account;
  std::string side;
};
using DetailGenerals = Result<std::vector<DetailGeneral>>;
// The distinct 总账科目 of slkm.edb, then of dlkm.edb, in order of first
// appearance; fails when one of them is there but does not open. The damaged
// records passed over are counted in `leftOut`, for the window to say.
DetailGenerals ListDetailGenerals(const shell::AccountingContext& context, LeftOut& leftOut);

struct DetailLine {
  std::string detail;
  double debit = 0;
  double credit = 0;
  double balance = 0;
};

struct DetailSheet {
  std::vector<DetailLine> lines;
  bool created = false;  // zero rows were written for the account
  shell::Outcome outcome = shell::Outcome::Success();
  // The damaged records the reads passed over, as in FirstLevelSheet.
  LeftOut leftOut;
};

// The stored detail lines of `general` for the period, in table order. When
// none is stored, the account's detail accounts (slkm, else dlkm) are listed
// with zero figures and stored as zero rows with side `side`. A table that is
// there but does not open fails (`outcome`), with no lines. No zero rows are
// stored while the figures' table holds damaged records (one of them may be
// the account's): the sheet fails, saying them.
DetailSheet LoadDetailSheet(const shell::AccountingContext& context, BalanceSource source, const Period& period,
                            std::string_view general, std::string_view side);

// Stores one detail account's figures: a mxbb.edb row or a detail merge line.
shell::Outcome StoreDetailFigures(const shell::AccountingContext& context, BalanceSource source, const Period& period,
                                  std::string_view general, std::string_view detail, double debit, double credit,
                                  std::string_view side);

}  // namespace yj::accounts
