// The year-end carry-forward: one scan of pz.edb and one read of each opening
// table, reduced in memory, then one delete-and-append per balance table.
#include "accounts/year_end.h"

#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::accounts {

namespace {

std::function<bool(std::string_view)>& Fault() {
  static std::function<bool(std::string_view)> fault;
  return fault;
}

// Adds the opening rows (year − 1, 12) of a balance table to the reducer, in
// table order. False with the store's text when the table cannot be read.
bool AddOpeningRows(const std::string& path, const shell::PasswordEntry& password, int year, bool detail,
                    AccountBalanceReducer& reducer, std::string& error) {
  store::Table table = shell::OpenDatabaseWithPassword(path, password);
  if (!table.IsOpen()) {
    error = table.LastError();
    return false;
  }
  const int y = table.FieldPosition("年"), m = table.FieldPosition("月");
  const int general = table.FieldPosition("总账科目");
  const int name = detail ? table.FieldPosition("明细科目") : 0;
  const int debit = table.FieldPosition("借方金额"), credit = table.FieldPosition("贷方金额");
  const int side = table.FieldPosition("方向");
  if (y == 0 || m == 0 || general == 0 || (detail && name == 0) || debit == 0 || credit == 0 || side == 0) {
    error = "余额表字段不全";
    return false;
  }
  const bool read = table.ScanLive([&](const store::RecordView& r) {
    if (!text::SameNumber(r.Number(y), year - 1) || !text::SameNumber(r.Number(m), 12)) return true;
    reducer.Add(r.Text(general), detail ? r.Text(name) : std::string(), r.Number(debit), r.Number(credit),
                r.Text(side));
    return true;
  });
  if (!read) error = table.LastError();
  return read;
}

// Flags the rows (year, month) of a balance table and appends `rows`, as
// part of `change` (the flagged rows are purged after its commit).
bool ReplacePeriod(store::ChangeSet& change, const std::string& path, const shell::PasswordEntry& password, int year,
                   int month, bool detail, const std::vector<AccountBalanceRow>& rows, std::string& error) {
  store::Table table = shell::OpenDatabaseWithPassword(path, password);
  if (!table.IsOpen()) {
    error = table.LastError();
    return false;
  }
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

  const shell::PasswordEntry password = context.DatabasePassword();
  const std::string generalPath = context.UnitPath(GeneralBalanceTableName);
  const std::string detailPath = context.UnitPath(DetailBalanceTableName);

  AccountBalanceReducer general, detail;
  {
    store::Table lines = shell::OpenDatabaseWithPassword(context.voucherDbPath, password);
    if (!lines.IsOpen()) return fail(lines.LastError());
    const int y = lines.FieldPosition("年"), m = lines.FieldPosition("月");
    const int account = lines.FieldPosition("总账科目"), booked = lines.FieldPosition("核算科目");
    const int name = lines.FieldPosition("明细科目");
    const int debit = lines.FieldPosition("借方金额"), credit = lines.FieldPosition("贷方金额");
    const int side = lines.FieldPosition("方向");
    if (y == 0 || m == 0 || account == 0 || booked == 0 || name == 0 || debit == 0 || credit == 0 || side == 0)
      return fail("凭证表字段不全");
    const bool read = lines.ScanLive([&](const store::RecordView& r) {
      if (!text::SameNumber(r.Number(y), year) || r.Number(m) - month > text::AmountTolerance) return true;
      const std::string lineSide = r.Text(side);
      const double d = r.Number(debit), c = r.Number(credit);
      std::string generalName = r.Text(account);
      if (!generalName.empty()) general.Add(generalName, {}, d, c, lineSide);
      std::string detailName = r.Text(name);
      if (!detailName.empty()) detail.Add(r.Text(booked), detailName, d, c, lineSide);
      return true;
    });
    if (!read) return fail(lines.LastError());
  }
  std::string error;
  if (!AddOpeningRows(generalPath, password, year, false, general, error)) return fail(error);
  if (!AddOpeningRows(detailPath, password, year, true, detail, error)) return fail(error);

  const SideLookup lookup = ChartSideLookup(context.currentUnitFolder, password);
  const auto generalResult = general.Finish(year, month, lookup);
  const auto detailResult = detail.Finish(year, month, lookup);
  outcome.withoutSide = generalResult.withoutSide;
  outcome.withoutSide.insert(outcome.withoutSide.end(), detailResult.withoutSide.begin(),
                             detailResult.withoutSide.end());
  if (generalResult.rows.empty() && detailResult.rows.empty() && outcome.withoutSide.empty()) {
    outcome.status = YearEndOutcome::Status::NothingToCarry;
    return outcome;
  }

  // Both balance tables change as one change set of the unit folder: a
  // failure, or a kill at any moment (undone when the unit is next opened),
  // leaves both as they were.
  store::ChangeSet change;
  if (!change.Begin(context.currentUnitFolder)) return fail(change.LastError());
  if (!ReplacePeriod(change, generalPath, password, year, month, false, generalResult.rows, error) ||
      !ReplacePeriod(change, detailPath, password, year, month, true, detailResult.rows, error)) {
    change.RollBack();
    return fail(error);
  }
  if (!change.Commit()) return fail(change.LastError());
  // The replaced rows are flagged; readers pass over them. Purging them is
  // tidying only: a purge that fails leaves them flagged.
  for (const std::string& path : {generalPath, detailPath}) {
    store::Table table = shell::OpenDatabaseWithPassword(path, password);
    if (table.IsOpen()) table.Purge();
  }
  outcome.generalRows = static_cast<int>(generalResult.rows.size());
  outcome.detailRows = static_cast<int>(detailResult.rows.size());
  return outcome;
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
  if (outcome.withoutSide.empty()) return "结转完成";
  std::string names;
  for (const AccountPair& pair : outcome.withoutSide) {
    if (!names.empty()) names += "、";
    names += pair.detail.empty() ? pair.general : pair.general + "/" + pair.detail;
  }
  return "结转完成，以下科目没有余额方向，未结转：" + names;
}

}  // namespace yj::accounts
