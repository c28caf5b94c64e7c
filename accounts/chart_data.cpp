// Reading the chart of accounts. See chart_data.h.
#include "accounts/chart_data.h"

#include <optional>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "accounts/unit_table.h"
#include "platform/text/number_text.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

// A table not made yet holds nothing; one that does not open fails: the
// answer of a read that stops there, none when the table opened.
template <class T>
std::optional<Result<T>> EmptyOrFailed(const shell::BookTable& opened) {
  // An open table needs no early answer, so the caller goes on to read it.
  if (opened) return std::nullopt;
  // A table not made yet answers a default-built T: no names for a vector, and false for a bool,
  // so HasRecordOf says "no record" rather than failing.
  if (opened.missing()) return Result<T>::Ok(T{});
  return Result<T>::Failed(opened.error());
}

AccountNames LoadNames(const shell::AccountingContext& context, std::string_view tableName, std::string_view account,
                       LeftOut& leftOut) {
  // Names collect in scan order, and only a read that finishes hands them back.
  std::vector<std::string> loaded;
  shell::BookTable opened = shell::OpenBookTable(context.books, tableName);
  if (auto stop = EmptyOrFailed<std::vector<std::string>>(opened)) return std::move(*stop);
  const store::Table& table = opened.table();
  const int accountField = table.FieldPosition("总账科目");
  const int nameField = table.FieldPosition("明细科目");
  // The callback answers true on every record, so the read covers the whole table rather than
  // ending at the first match. Only records whose 总账科目 equals `account` exactly add their 明细科目.
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
    if (record.Text(accountField) == account) loaded.push_back(record.Text(nameField));
    return true;
  });
  // On a failed read, the names gathered so far are dropped and leftOut is left unchanged.
  if (!read) return AccountNames::Failed(shell::UnreadTableText(table));
  // Damaged records passed over are reported through leftOut and do not fail the read.
  leftOut.AddDamaged(table.Path(), read.damagedRecords);
  return AccountNames::Ok(std::move(loaded));
}

// Every (总账科目, 明细科目) of slkm.edb or dlkm.edb, grouped by account.
Status LoadAllNames(const shell::AccountingContext& context, std::string_view tableName,
                    std::map<std::string, std::vector<std::string>, std::less<>>& names, LeftOut& leftOut) {
  shell::BookTable opened = shell::OpenBookTable(context.books, tableName);
  // This is the same rule as EmptyOrFailed, written out because the answer here is a Status: a
  // table not made yet adds nothing.
  if (!opened) return opened.missing() ? Status::Ok() : Status::Failed(opened.error());
  const store::Table& table = opened.table();
  const int accountField = table.FieldPosition("总账科目");
  const int nameField = table.FieldPosition("明细科目");
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
    // operator[] makes an entry the first time an account is met. For example, records (银行存款, 工行)
    // then (银行存款, 农行) give names["银行存款"] = {工行, 农行}.
    names[record.Text(accountField)].push_back(record.Text(nameField));
    return true;
  });
  if (!read) {
    // A failed read leaves the map empty, including entries it held before the call, so no partial
    // grouping is handed on.
    names.clear();
    return Status::Failed(shell::UnreadTableText(table));
  }
  leftOut.AddDamaged(table.Path(), read.damagedRecords);
  return Status::Ok();
}

RecordSearch HasRecordOf(const shell::AccountingContext& context, std::string_view tableName, std::string_view account,
                         std::string_view refused) {
  shell::BookTable opened = shell::OpenBookTable(context.books, tableName);
  if (auto stop = EmptyOrFailed<bool>(opened)) return std::move(*stop);
  const store::Table& table = opened.table();
  const int accountField = table.FieldPosition("总账科目");
  // FindFirst stops at the first record whose 总账科目 matches.
  const store::Found found =
      table.FindFirst([&](const store::RecordView& r) { return r.Text(accountField) == account; });
  if (!found) return RecordSearch::Failed(shell::UnreadTableText(table.Path(), found.error));
  // A search that passed over damaged records is refused with the table, the count and `refused`,
  // rather than answered.
  if (!found.Certain())
    return RecordSearch::Failed(shell::DamagedRecordsText(table.Path(), found.damagedRecords, refused));
  // A record number of 0 stands for no match, so the answer is true only when a record was found.
  return RecordSearch::Ok(found.record != 0);
}

}  // namespace

std::string FundTypeOf(std::string_view direction) {
  // Only the exact direction texts map: "" or any other text gives "", and DirectionOfFundType
  // turns each fund type back.
  if (direction == DebitSide) return std::string(AssetFundType);
  if (direction == CreditSide) return std::string(LiabilityFundType);
  return {};
}

std::string DirectionOfFundType(std::string_view fundType) {
  if (fundType == AssetFundType) return std::string(DebitSide);
  if (fundType == LiabilityFundType) return std::string(CreditSide);
  return {};
}

ChartRows LoadChartRows(const shell::AccountingContext& context, LeftOut& leftOut) {
  std::vector<ChartRow> loaded;
  shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
  if (auto stop = EmptyOrFailed<std::vector<ChartRow>>(opened)) return std::move(*stop);
  const store::Table& table = opened.table();
  const int name = table.FieldPosition("总账科目");
  const int direction = table.FieldPosition("方向");
  const int shortcut = table.FieldPosition("快捷方式");
  const int number = table.FieldPosition("编号");
  const int kind = table.FieldPosition("属性");
  // The callback returns true for every record, including skipped ones, so one blank record does
  // not end the read.
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    // Records with an empty 总账科目 make no grid row.
    if (r.Text(name).empty()) return true;
    loaded.push_back(
        {r.Text(name), r.Text(shortcut), FundTypeOf(r.Text(direction)), r.Text(number), text::IntToText(r.Int(kind))});
    return true;
  });
  if (!read) return ChartRows::Failed(shell::UnreadTableText(table));
  leftOut.AddDamaged(table.Path(), read.damagedRecords);
  return ChartRows::Ok(std::move(loaded));
}

AccountNames LoadThreeColumnDetails(const shell::AccountingContext& context, std::string_view account,
                                    LeftOut& leftOut) {
  // Both loaders share LoadNames and differ only in the table they read, slkm.edb here and
  // dlkm.edb below.
  return LoadNames(context, DetailAccountTableName, account, leftOut);
}

AccountNames LoadColumnNames(const shell::AccountingContext& context, std::string_view account, LeftOut& leftOut) {
  return LoadNames(context, ColumnAccountTableName, account, leftOut);
}

ChartDetails LoadChartDetails(const shell::AccountingContext& context) {
  ChartDetails chart;
  // slkm.edb is read first. If it fails, dlkm.edb is never opened, `ok` stays false and `error`
  // holds the first failure.
  const Status details = LoadAllNames(context, DetailAccountTableName, chart.details, chart.leftOut);
  if (!details) {
    chart.error = details.error;
    return chart;
  }
  // The damaged counts of both reads add up in the same chart.leftOut.
  const Status columns = LoadAllNames(context, ColumnAccountTableName, chart.columns, chart.leftOut);
  if (!columns) {
    chart.error = columns.error;
    return chart;
  }
  // `ok` turns true only after both reads succeed.
  chart.ok = true;
  return chart;
}

RecordSearch HasThreeColumnDetails(const shell::AccountingContext& context, std::string_view account,
                                   std::string_view refused) {
  return HasRecordOf(context, DetailAccountTableName, account, refused);
}

RecordSearch HasColumns(const shell::AccountingContext& context, std::string_view account, std::string_view refused) {
  return HasRecordOf(context, ColumnAccountTableName, account, refused);
}

shell::Outcome SetAccountKind(const shell::AccountingContext& context, std::string_view account, AccountKind kind) {
  shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
  // Unlike the readers, a table not made yet is a failure here, like any table that does not open.
  if (!opened) return shell::Outcome::Failure(opened.error(), shell::ErrorIcon);
  store::Table& table = opened.table();
  const int name = table.FieldPosition("总账科目");
  const store::Found found = table.FindFirst([&](const store::RecordView& r) { return r.Text(name) == account; });
  if (!found) return shell::Outcome::Failure(shell::UnreadTableText(table.Path(), found.error), shell::ErrorIcon);
  // When damaged records were passed over, "not found" cannot be trusted, so the write is refused
  // with the table named.
  if (!found.Certain())
    return shell::DamagedRecordsRefusal(table.Path(), found.damagedRecords, "找不到科目：" + std::string(account));
  if (found.record == 0) return shell::Outcome::Failure("找不到科目：" + std::string(account), shell::ErrorIcon);
  // The steps short-circuit: a failed GoTo skips the write and the close, and the message is
  // whatever the store last reported. Close runs on the success path, so a write that fails on
  // closing is reported too.
  if (!table.GoTo(found.record) || !table.Write("属性", AccountKindValue(kind)) || !table.Close())
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  return shell::Outcome::Success();
}

AccountNames ReadStructureColumns(const shell::AccountingContext& context, std::string_view account) {
  const std::string path =
      AccountTablePath(context.books.folder, account, ApportionedTemplateSuffix).value_or(std::string());
  if (path.empty()) return AccountNames::Ok({});
  shell::BookTable opened = shell::OpenBookTable(path, context.books.databasePassword);
  if (auto stop = EmptyOrFailed<std::vector<std::string>>(opened)) return std::move(*stop);
  std::vector<std::string> columns;
  // Fields are numbered from 1. The loop starts after the fixed fields and runs up to and
  // including FieldCount, in field order.
  for (int i = ApportionedFixedFieldCount + 1; i <= opened.table().FieldCount(); ++i)
    columns.push_back(opened.table().FieldName(i));
  return AccountNames::Ok(std::move(columns));
}

}  // namespace yj::accounts
