// Building the benchmark data (see bench_data.h).
#include "bench/bench_data.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/sqlite_db.h"
#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  // The steady clock keeps fill timings unaffected by changes to the wall clock.
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// `error` may be null, as in the reuse probe. The result is always false, so callers can return it
// directly.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool FillStore(BenchData& data, const std::string& path, std::string_view password, std::string* error) {
  // Clears any earlier table first so that CreateTable starts from nothing.
  RemoveTable(path);
  if (!store::CreateTable(path, vouchers::VoucherLineFields(), password)) {
    return Fail(error, "CreateTable: " + store::LastStoreError());
  }
  store::Table table;
  if (!table.Open(path, password)) return Fail(error, "Open: " + table.LastError());
  // Built from the same record count as the maker in Survey, so the file holds exactly the rows
  // whose figures Survey computed.
  VoucherRowMaker maker(data.records);
  // One vector is reused for every record; RowValues resizes and overwrites it.
  std::vector<store::Value> values;
  for (std::int64_t i = 0; i < data.records; ++i) {
    RowValues(maker.Next(), values);
    if (!table.AddRecord(values)) return Fail(error, "AddRecord: " + table.LastError());
  }
  if (!table.Close()) return Fail(error, "Close: " + table.LastError());
  return true;
}

bool FillSqlite(BenchData& data, std::string* error) {
  // Removes the database with its side files so the new database starts empty.
  RemoveSqlite(data.sqlitePath);
  SqliteDb db;
  if (!db.Open(data.sqlitePath) || !db.Exec(VoucherTableSql("main", "pz"))) return Fail(error, db.LastError());
  VoucherRowMaker maker(data.records);
  // All inserts go in one transaction.
  if (!db.Exec("BEGIN")) return Fail(error, db.LastError());
  {
    // The block ends the statement's life before COMMIT and Close.
    SqliteStatement insert = db.Prepare(VoucherInsertSql("main", "pz"));
    if (!insert.Valid()) return Fail(error, db.LastError());
    for (std::int64_t i = 0; i < data.records; ++i) {
      insert.BindRow(maker.Next());
      insert.Step();
      insert.Reset();
      // Failure is checked once per row, after both Step and Reset.
      if (insert.Failed()) return Fail(error, "INSERT failed");
    }
  }
  // Fold the write-ahead log into the database file, so the benchmarks start
  // from a settled file that copies whole.
  if (!db.Exec("COMMIT") || !db.Exec("PRAGMA wal_checkpoint(TRUNCATE)")) return Fail(error, db.LastError());
  // A clean Close returns true; otherwise Fail returns false with the reason.
  return db.Close() || Fail(error, db.LastError());
}

// The figures every reader of the data must find.
void Survey(BenchData& data) {
  // Replays the fill's row sequence instead of reading a file, so its figures are known before any
  // file exists.
  VoucherRowMaker maker(data.records);
  // Nine tenths of the way through, never below 1. For example, 1,000,000 records give 900,000, 5
  // give 4, and 1 gives 1. With zero records the loop never runs and the find fields keep their
  // earlier values.
  const std::int64_t target = std::max<std::int64_t>(1, data.records * 9 / 10);
  data.debitTotal = 0;
  data.pickedLines = data.purgedLines = 0;
  for (std::int64_t number = 1; number <= data.records; ++number) {
    const VoucherRow& row = maker.Next();
    data.debitTotal += row.debit;
    if (row.account == PickedAccount) ++data.pickedLines;
    if (row.account == PurgedAccount) ++data.purgedLines;
    if (number == target) {
      data.findMonth = static_cast<int>(row.month);
      data.findNumber = row.number;
      data.findLine = row.line;
      data.findRecord = number;
    }
  }
  // The append rows come from a separate maker, given 7 as its second argument. They are cleared
  // first so that a repeated Survey does not stack them.
  VoucherRowMaker appendMaker(data.appendRecords, 7);
  data.appendRows.clear();
  data.appendRows.reserve(static_cast<std::size_t>(data.appendRecords));
  for (std::int64_t i = 0; i < data.appendRecords; ++i) data.appendRows.push_back(appendMaker.Next());
}

bool CheckStore(const BenchData& data, const std::string& path, std::string_view password, std::string* error) {
  store::Table table;
  if (!table.Open(path, password)) return Fail(error, "Open: " + table.LastError());
  // The store is checked on record count, debit total and picked lines; purgedLines is not
  // checked.
  if (table.RecordCount() != data.records) return Fail(error, path + ": wrong record count");
  if (!TotalsAgree(table.Sum("借方金额").sum, data.debitTotal)) return Fail(error, path + ": wrong debit total");
  const std::string picked = PickedAccount;
  const auto count = table.Count([&](const store::RecordView& r) { return r.Text("总账科目") == picked; }).count;
  if (count != data.pickedLines) return Fail(error, path + ": wrong count of picked lines");
  return true;
}

bool CheckSqlite(const BenchData& data, std::string* error) {
  SqliteDb db;
  if (!db.Open(data.sqlitePath)) return Fail(error, db.LastError());
  // Each query answers with an optional; a missing answer counts as a mismatch.
  const auto count = db.QueryInt("SELECT count(*) FROM pz");
  const auto total = db.QueryDouble("SELECT sum(debit) FROM pz");
  const auto picked = db.QueryInt(std::string("SELECT count(*) FROM pz WHERE account='") + PickedAccount + "'");
  if (!count || *count != data.records) return Fail(error, "SQLite: wrong row count");
  if (!total || !TotalsAgree(*total, data.debitTotal)) return Fail(error, "SQLite: wrong debit total");
  if (!picked || *picked != data.pickedLines) return Fail(error, "SQLite: wrong count of picked lines");
  return true;
}

}  // namespace

// The tolerance is relative to |b| and never below 1e-6. For b = 5,000,000 the totals may differ
// by 5; for b = 0.3 they may differ by 1e-6.
bool TotalsAgree(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

void RowValues(const VoucherRow& row, std::vector<store::Value>& values) {
  // The 25 assignments fill indices 0 to 24 in the same order as the voucher values written in
  // backup_folder.cpp. VoucherFieldCount must be at least 25.
  values.resize(VoucherFieldCount);
  values[0] = row.year;
  values[1] = row.month;
  values[2] = row.day;
  values[3] = row.number;
  values[4] = row.line;
  values[5] = row.color;
  values[6] = row.summary;
  values[7] = row.account;
  values[8] = row.subAccount;
  values[9] = row.detailAccount;
  values[10] = row.debit;
  values[11] = row.credit;
  values[12] = row.direction;
  values[13] = row.spareOne;
  values[14] = row.spareTwo;
  values[15] = row.attachments;
  values[16] = row.supervisor;
  values[17] = row.cashier;
  values[18] = row.reviewer;
  values[19] = row.maker;
  values[20] = row.balance;
  values[21] = row.reconciliation;
  values[22] = row.sourceNumber;
  values[23] = row.payrollAccount;
  values[24] = row.autoMade;
}

// Stops at the first row that fails, with the earlier rows already added. An empty span returns
// true.
bool AddRows(store::Table& table, std::span<const VoucherRow> rows) {
  std::vector<store::Value> values;
  for (const VoucherRow& row : rows) {
    RowValues(row, values);
    if (!table.AddRecord(values)) return false;
  }
  return true;
}

// `schema` and `table` name the target, as in VoucherInsertSql. An empty span commits an empty
// transaction.
bool InsertRows(SqliteDb& db, std::string_view schema, std::string_view table, std::span<const VoucherRow> rows) {
  if (!db.Exec("BEGIN")) return false;
  SqliteStatement insert = db.Prepare(VoucherInsertSql(schema, table));
  if (!insert.Valid()) return false;
  for (const VoucherRow& row : rows) {
    insert.BindRow(row);
    insert.Step();
    insert.Reset();
    if (insert.Failed()) return false;
  }
  return db.Exec("COMMIT");
}

void RemoveTable(const std::string& path) { store::DeleteTableFiles(path); }

void RemoveSqlite(const std::string& path) {
  fs::DeleteFile(path);
  fs::DeleteFile(path + "-wal");
  fs::DeleteFile(path + "-shm");
  fs::DeleteFile(path + "-journal");
}

bool BuildBenchData(BenchData& data, bool reuse, std::string* error) {
  if (!fs::CreateFolder(data.folder)) return Fail(error, "cannot create " + data.folder);
  data.plainTable = data.folder + "/pz.edb";
  data.cipherTable = data.folder + "/pzmm.edb";
  data.sqlitePath = data.folder + "/pz.db";
  // Runs before the reuse probe because the checks compare against its figures.
  Survey(data);
  // The probes pass a null error, so a file that fails its check leaves `error` untouched and
  // falls through to a full rebuild. When the files are reused, the fill times keep their earlier
  // values.
  if (reuse && CheckStore(data, data.plainTable, {}, nullptr) &&
      CheckStore(data, data.cipherTable, data.password, nullptr) && CheckSqlite(data, nullptr)) {
    return true;
  }

  // Each of the three fills is timed on its own.
  auto start = Clock::now();
  if (!FillStore(data, data.plainTable, {}, error)) return false;
  data.plainFillSeconds = SecondsSince(start);
  start = Clock::now();
  if (!FillStore(data, data.cipherTable, data.password, error)) return false;
  data.cipherFillSeconds = SecondsSince(start);
  start = Clock::now();
  if (!FillSqlite(data, error)) return false;
  data.sqliteFillSeconds = SecondsSince(start);

  // The new files are checked the same way the reuse probe checks them, now reporting the first
  // mismatch in `error`.
  return CheckStore(data, data.plainTable, {}, error) && CheckStore(data, data.cipherTable, data.password, error) &&
         CheckSqlite(data, error);
}

}  // namespace yj::bench
