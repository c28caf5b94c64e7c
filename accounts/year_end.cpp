// The year-end carry-forward: one scan of pz.edb and one read of each opening
// table, reduced in memory, then one delete-and-append per balance table.
#include "accounts/year_end.h"

#include <set>

#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "accounts/chart_data.h"
#include "accounts/posting_sums.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

std::function<bool(std::string_view)>& Fault() {
  static std::function<bool(std::string_view)> fault;
  return fault;
}

// The periods a carry to (year, month) reads: the year's lines up to the
// month, and the previous year's month-12 opening rows.
PostingPeriod LinePeriod(int year, int month) {
  return {static_cast<double>(year), PostingPeriod{}.firstMonth, static_cast<double>(month)};
}
PostingPeriod OpeningPeriod(int year) { return {year - 1.0, 12, 12}; }

// The sums of a carry per general account and per detail pair: a voucher
// line counts for its 总账科目 when it has one, and for (核算科目,
// 明细科目) when it has a 明细科目; an opening row for its own pair.
struct CarryTotals {
  PostingSums general, detail;

  void AddLine(const Posting& line) {
    if (!line.account.empty()) general.Add(line.account, {}, line.debitCents, line.creditCents, line.direction);
    if (!line.detail.empty())
      detail.Add(line.postingAccount, line.detail, line.debitCents, line.creditCents, line.direction);
  }
  void AddGeneralOpening(const Posting& row) { general.Add(row.account, {}, row.debitCents, row.creditCents, row.direction); }
  void AddDetailOpening(const Posting& row) {
    detail.Add(row.account, row.detail, row.debitCents, row.creditCents, row.direction);
  }
  void Merge(CarryTotals& part) {
    general.Merge(part.general);
    detail.Merge(part.detail);
  }

  YearEndCarry Finish(int year, int month, const SideLookup& lookup) const {
    auto reduce = [&](const PostingSums& sums) {
      AccountBalanceReducer reducer;
      for (const PostingSums::Sum& sum : sums.Sums())
        reducer.Add(sum.account, sum.detail, sum.debitCents, sum.creditCents, sum.side);
      return reducer.Finish(year, month, lookup);
    };
    return {reduce(general), reduce(detail)};
  }
};

// Reads the postings of a table of the carry into `totals` through `add`,
// counting the damaged records passed over in `damaged`. False with the
// reason when the table does not open, lacks one of `fields` (then
// `missing` is the reason) or cannot be read.
template <class Add>
bool ReadCarryTable(const std::string& path, const shell::PasswordEntry& password, const PostingPeriod& period,
                    std::initializer_list<const char*> fields, const char* missing, CarryTotals& totals, Add add,
                    LeftOut& damaged, std::string& error) {
  shell::BookTable opened = shell::OpenBookTable(path, password);
  if (!opened) {
    error = opened.error();
    return false;
  }
  store::Table& table = opened.table();
  for (const char* field : fields) {
    if (table.FieldPosition(field) == 0) {
      error = missing;
      return false;
    }
  }
  const PostingsRead read = ReducePostingsInKeptParts(table, period, totals, add,
                                                      [](CarryTotals& all, CarryTotals& part) { all.Merge(part); });
  if (!read) {
    error = read.error;
    return false;
  }
  damaged.AddDamaged(path, read.damagedRecords);
  return true;
}

// Adds the opening rows (year − 1, 12) of a balance table, in table order.
bool AddOpeningRows(const std::string& path, const shell::PasswordEntry& password, int year, bool detail,
                    CarryTotals& totals, LeftOut& damaged, std::string& error) {
  if (detail)
    return ReadCarryTable(
        path, password, OpeningPeriod(year), {"年", "月", "总账科目", "明细科目", "借方金额", "贷方金额", "方向"},
        "余额表字段不全", totals, [](CarryTotals& part, const Posting& row) { part.AddDetailOpening(row); }, damaged,
        error);
  return ReadCarryTable(
      path, password, OpeningPeriod(year), {"年", "月", "总账科目", "借方金额", "贷方金额", "方向"}, "余额表字段不全",
      totals, [](CarryTotals& part, const Posting& row) { part.AddGeneralOpening(row); }, damaged, error);
}

// Flags the rows (year, month) of a balance table and appends `rows`, as
// part of `change` (the flagged rows are purged after its commit).
bool ReplacePeriod(store::ChangeSet& change, const std::string& path, const shell::PasswordEntry& password, int year,
                   int month, bool detail, const std::vector<AccountBalanceRow>& rows, std::string& error) {
  shell::BookTable opened = shell::OpenBookTable(path, password);
  if (!opened) {
    error = opened.error();
    return false;
  }
  store::Table& table = opened.table();
  if (!change.Enlist(table)) {
    error = change.LastError();
    return false;
  }
  if (Fault() && Fault()(fs::FileName(path))) {
    error = "写入失败：" + path;
    return false;
  }
  const int y = table.FieldPosition("年"), m = table.FieldPosition("月");
  const bool ok = table.DeleteWhere([&](const store::RecordView& r) {
    return text::SameNumber(r.Number(y), year) && text::SameNumber(r.Number(m), month);
  });
  if (!ok) {
    error = table.LastError();
    return false;
  }
  const int general = table.FieldPosition("总账科目"), name = table.FieldPosition("明细科目");
  const int debit = table.FieldPosition("借方金额"), credit = table.FieldPosition("贷方金额");
  const int balance = table.FieldPosition("余额"), side = table.FieldPosition("方向");
  const int day = table.FieldPosition("日");
  std::vector<store::Value> values(static_cast<std::size_t>(table.FieldCount()));
  auto put = [&](int position, store::Value value) {
    if (position > 0) values[static_cast<std::size_t>(position - 1)] = std::move(value);
  };
  for (const AccountBalanceRow& row : rows) {
    std::fill(values.begin(), values.end(), store::Value());
    put(y, static_cast<double>(year));
    put(m, static_cast<double>(month));
    put(general, row.general);
    if (detail) put(name, row.detail);
    put(debit, row.debit);
    put(credit, row.credit);
    put(balance, row.balance);
    put(side, row.side);
    put(day, 0.0);
    if (!table.AddRecord(values)) {
      error = table.LastError();
      return false;
    }
  }
  if (!table.Close()) {
    error = store::LastStoreError();
    return false;
  }
  return true;
}

// The detail rows of a carry whose pair the chart does not hold: a line
// posted on a detail before it was renamed or deleted, or on a column a
// structure has since dropped. Such a row would open the next year on a
// detail that 上年初始化 shows and cannot change, and that no ledger of the
// chart lists, so the carry names them and writes nothing. A partner a
// document posted on a partner account (应收账款, 应付账款, 其他应收款 as the
// chart marks them, by code, whatever they are named now; its line carries
// 来源单据号) is a detail of the books the chart need not hold
// (vouchers::PostingLine::partnerDetail): it is carried. "" when every row
// may be carried, else the refusal.
std::string DetailsNotInChart(const shell::UnitBooks& books, const std::vector<AccountBalanceRow>& rows) {
  const Result<std::set<DetailPair>> chart = ChartDetailPairs(books, "不能结转");
  if (!chart) return chart.error();
  std::vector<DetailPair> unknown;
  for (const AccountBalanceRow& row : rows)
    if (!chart->contains({row.general, row.detail})) unknown.emplace_back(row.general, row.detail);
  if (unknown.empty()) return {};
  // The partners documents posted: one more pass over pz.edb, only when
  // the chart lacks a pair.
  const Result<ChartPartners> partnerAccounts = ChartPartnerAccounts(books, "不能结转");
  if (!partnerAccounts) return partnerAccounts.error();
  std::set<DetailPair> partners;
  shell::BookTable opened = shell::OpenBookTable(books.VoucherTablePath(), books.databasePassword);
  if (!opened) return opened.error() + "，不能结转";
  const int account = opened->FieldPosition("核算科目"), detail = opened->FieldPosition("明细科目"),
            source = opened->FieldPosition("来源单据号");
  if (account <= 0 || detail <= 0 || source <= 0) return "凭证表字段不全，不能结转";
  const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
    // A document names itself on every line it posts, its bank's too: only
    // a partner account's detail is a partner.
    if (!r.Text(source).empty() && partnerAccounts->Holds(r.Text(account)))
      partners.emplace(r.Text(account), r.Text(detail));
    return true;
  });
  if (!read) return shell::UnreadTableText(opened.table()) + "，不能结转";
  if (read.damagedRecords > 0) return shell::DamagedRecordsText(opened.path(), read.damagedRecords, "不能结转");
  std::string named;
  int count = 0;
  for (const DetailPair& pair : unknown) {
    if (partners.contains(pair)) continue;
    if (++count <= 10) named += (count > 1 ? "、" : "") + pair.first + "/" + pair.second;
  }
  if (count == 0) return {};
  if (count > 10) named += "等" + text::IntToText(count) + "个";
  return "科目表中没有以下明细科目，不能结转：" + named +
         "。请在科目设置中添加这些明细科目，或改正记在其上的凭证和余额";
}

}  // namespace

void SetYearEndWriteFault(std::function<bool(std::string_view table)> fault) { Fault() = std::move(fault); }

std::optional<Period> ParsePeriod(std::string_view yearText, std::string_view monthText) {
  const text::NumberReading year = text::ReadYear(yearText), month = text::ReadMonth(monthText);
  if (!year.ok || !month.ok) return std::nullopt;
  return Period{static_cast<int>(year.value), static_cast<int>(month.value)};
}

YearEndOutcome RunYearEndCarryForward(const shell::AccountingContext& context, int year, int month) {
  YearEndOutcome outcome;
  auto fail = [&](std::string text) {
    outcome.status = YearEndOutcome::Status::Failed;
    outcome.error = std::move(text);
    return outcome;
  };
  if (year < 1900 || year > 9999 || month < 1 || month > 12) return fail("请填写正确的结转年度和月份");

  const shell::PasswordEntry password = context.books.databasePassword;
  const std::string generalPath = context.books.TablePath(GeneralBalanceTableName);
  const std::string detailPath = context.books.TablePath(DetailBalanceTableName);

  CarryTotals totals;
  LeftOut damaged;
  std::string error;
  if (!ReadCarryTable(
          context.books.VoucherTablePath(), password, LinePeriod(year, month),
          {"年", "月", "总账科目", "核算科目", "明细科目", "借方金额", "贷方金额", "方向"}, "凭证表字段不全", totals,
          [](CarryTotals& part, const Posting& line) { part.AddLine(line); }, damaged, error))
    return fail(error);
  if (!AddOpeningRows(generalPath, password, year, false, totals, damaged, error)) return fail(error);
  if (!AddOpeningRows(detailPath, password, year, true, totals, damaged, error)) return fail(error);
  // A damaged record cannot be read, so balances computed without it would
  // be stored as the next year's opening: the carry refuses, naming every
  // table that holds one, before anything is written.
  if (!damaged.damaged.empty()) return fail(DamagedRecordsText(damaged, "不能结转"));

  // A chart that is there but does not open would leave out every pair that
  // takes its side from it: the carry stops before anything is written.
  const ChartSides sides = LoadChartSides(context.books);
  if (!sides) return fail(sides.error);
  // Nor would a damaged chart record's pairs find their side.
  if (!sides.leftOut.Empty()) return fail(DamagedRecordsText(sides.leftOut, "不能结转"));
  const YearEndCarry carry = totals.Finish(year, month, sides.lookup);
  const auto& generalResult = carry.general;
  const auto& detailResult = carry.detail;
  outcome.withoutSide = generalResult.withoutSide;
  outcome.withoutSide.insert(outcome.withoutSide.end(), detailResult.withoutSide.begin(),
                             detailResult.withoutSide.end());
  if (generalResult.rows.empty() && detailResult.rows.empty() && outcome.withoutSide.empty()) {
    outcome.status = YearEndOutcome::Status::NothingToCarry;
    return outcome;
  }

  if (std::string notInChart = DetailsNotInChart(context.books, detailResult.rows); !notInChart.empty())
    return fail(notInChart);

  // A balance beyond the amount range would open the next year as a damaged
  // row: the carry refuses, naming the account, before anything is written.
  for (const AccountBalanceReducer::Result* result : {&generalResult, &detailResult})
    if (std::string beyond = BalanceRowsRefusal(result->rows, "不能结转"); !beyond.empty()) return fail(beyond);

  // Both balance tables change as one change set of the unit folder: a
  // failure, or a kill at any moment (undone when the unit is next opened),
  // leaves both as they were.
  store::ChangeSet change;
  if (!change.Begin(context.books.folder)) return fail(change.LastError());
  if (!ReplacePeriod(change, generalPath, password, year, month, false, generalResult.rows, error) ||
      !ReplacePeriod(change, detailPath, password, year, month, true, detailResult.rows, error)) {
    return fail(store::RollBackAfterFailure(change, error));
  }
  if (!change.Commit()) return fail(change.LastError());
  outcome.leftovers = change.Leftovers();
  // The replaced rows are flagged; readers pass over them. Purging them is
  // tidying only: a purge that fails leaves them flagged.
  for (const std::string& path : {generalPath, detailPath}) {
    shell::BookTable opened = shell::OpenBookTable(path, password);
    if (opened) (void)opened->Purge();
  }
  outcome.generalRows = static_cast<int>(generalResult.rows.size());
  outcome.detailRows = static_cast<int>(detailResult.rows.size());
  return outcome;
}

YearEndCarry ComputeYearEndCarry(std::span<const Posting> postings, std::span<const Posting> generalOpening,
                                 std::span<const Posting> detailOpening, int year, int month,
                                 const SideLookup& lookup) {
  CarryTotals totals;
  const PostingPeriod linePeriod = LinePeriod(year, month), openingPeriod = OpeningPeriod(year);
  for (const Posting& line : postings)
    if (InPeriod(line, linePeriod)) totals.AddLine(line);
  for (const Posting& row : generalOpening)
    if (InPeriod(row, openingPeriod)) totals.AddGeneralOpening(row);
  for (const Posting& row : detailOpening)
    if (InPeriod(row, openingPeriod)) totals.AddDetailOpening(row);
  return totals.Finish(year, month, lookup);
}

std::string YearEndMessage(const YearEndOutcome& outcome) {
  switch (outcome.status) {
    case YearEndOutcome::Status::Failed:
      return outcome.error == "请填写正确的结转年度和月份" ? outcome.error : "结转失败：" + outcome.error;
    case YearEndOutcome::Status::NothingToCarry:
      return "没有可结转的数据";
    case YearEndOutcome::Status::Done:
      break;
  }
  if (outcome.withoutSide.empty()) return store::KeptText("结转完成", outcome.leftovers);
  std::string names;
  for (const AccountPair& pair : outcome.withoutSide) {
    if (!names.empty()) names += "、";
    names += pair.detail.empty() ? pair.general : pair.general + "/" + pair.detail;
  }
  return store::KeptText("结转完成，以下科目没有余额方向，未结转：" + names, outcome.leftovers);
}

}  // namespace yj::accounts
