// store_bench: the record-table store against SQLite on the same data, in
// the same run. Every work is registered as "<work>/<variant>" with the
// variants store (table in the clear), store_enciphered (the same table under
// a password), sqlite, and for the scan plain_read (the .edb file read whole
// in 1 MiB blocks, the floor of any scan). The data (bench_data.h) is built
// once at start in a temporary folder and removed at the end.
//
// Works:
//   Sum           total of 借方金额 over every record / SELECT sum(debit)
//   SumWhere      the same over the lines on one account / ... WHERE account=
//   ColdSum       Sum with the file dropped from the system's file cache
//                 before each iteration (read from the disk)
//   FindFirst     first line with a given 月, 号 and 行次, nine tenths down /
//                 SELECT rowid ... LIMIT 1 (no index on either side)
//   YearSum       Sum over a table of the first 100,000 lines (a year of a
//                 typical unit: the scans of small tables must not pay for
//                 the start-up of faster paths for large ones)
//   YearSumWhere  SumWhere over the same
//   MemoSum       the total of 借方金额 over the lines whose 备注 (a memo
//                 field, filled on one line in ten) is not empty, on the
//                 100,000 lines with that field added / ... WHERE note <> ''
//   Append        100,000 records added to a new table, then closed / INSERTs
//                 in one transaction into a new database, then closed
//   CopyWhere     the lines on one account into a new file / CREATE TABLE AS
//                 SELECT ... WHERE into a new attached database
//   SortTo        every record sorted by 摘要 into a new file / CREATE TABLE
//                 AS SELECT ... ORDER BY summary into a new attached database
//   DeleteWhere   flag the lines on one account, flushed / DELETE ... WHERE
//   Purge         DeleteWhere then Purge / DELETE then VACUUM
//   Compact       Purge alone after the flags / VACUUM alone after the DELETE
// Works that change their table run on a fresh copy made with the timer
// stopped.
//
// Usage: store_bench [benchmark flags] [--records=N] [--append=N] [--dir=FOLDER]
//        [--keep] [--reuse]
// --dir puts the data in FOLDER/yjbench (else a fresh folder in the system's
// temporary folder); --keep leaves it there; --reuse keeps and reuses data
// an earlier --keep run left in the same FOLDER (to profile one benchmark).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_data.h"
#include "bench/ratio_reporter.h"
#include "bench/sqlite_db.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

using store::RecordView;
using store::Table;

BenchData g_data;
Table g_plain;
Table g_cipher;
SqliteDb g_sqlite;

// The small tables: the first lines of pz (year) and the same with a memo
// field (memo), in the clear, enciphered and in one SQLite database.
constexpr std::int64_t YearRecords = 100'000;
struct SmallTables {
  std::string yearPlain, yearCipher, memoPlain, memoCipher, sqlitePath;
  std::int64_t records = 0;
  double yearTotal = 0, memoTotal = 0;
};
SmallTables g_small;
Table g_yearPlain, g_yearCipher, g_memoPlain, g_memoCipher;
SqliteDb g_smallSqlite;

struct StoreSide {
  const char* variant;
  const std::string* path;
  std::string password;
  Table* table;
};

std::vector<StoreSide> StoreSides() {
  return {{StoreVariant, &g_data.plainTable, {}, &g_plain},
          {CipherVariant, &g_data.cipherTable, g_data.password, &g_cipher}};
}

std::string Target(std::string_view name) { return g_data.folder + "/" + std::string(name); }

// The conditions, written as a caller of the store writes them.
store::RecordTest PickedTest() {
  return [](const RecordView& r) { return r.Text("总账科目") == PickedAccount; };
}
store::RecordTest PurgedTest() {
  return [](const RecordView& r) { return r.Text("总账科目") == PurgedAccount; };
}
store::RecordTest FindTest() {
  return [m = g_data.findMonth, n = g_data.findNumber, l = g_data.findLine](const RecordView& r) {
    return r.Int("月") == m && r.Int("号") == n && r.Int("行次") == l;
  };
}

std::string Quoted(const char* text) { return std::string("'") + text + "'"; }

void SetRecordsProcessed(benchmark::State& state, std::int64_t perIteration) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * perIteration);
}

void SetFileBytesProcessed(benchmark::State& state, const std::string& path) {
  const fs::Reading<std::int64_t> size = fs::FileSize(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (size.There() ? size.Value() : 0));
}

std::int64_t StoreCount(const std::string& path, const std::string& password) {
  Table t;
  return t.Open(path, password) ? t.RecordCount() : -1;
}

std::int64_t SqliteCount(const std::string& path) {
  SqliteDb db;
  return db.Open(path) ? db.QueryInt("SELECT count(*) FROM pz").value_or(-1) : -1;
}

// ---- scans ---------------------------------------------------------------------

// Drops the file's pages from the system's file cache, so the next read
// comes from the disk (the file is synced first: only clean pages drop).
void EvictFromCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Before each iteration of a cold scan, with the timer stopped.
void MaybeEvict(benchmark::State& state, bool cold, const std::string& path) {
  if (!cold) return;
  state.PauseTiming();
  EvictFromCache(path);
  state.ResumeTiming();
}

void PlainRead(benchmark::State& state, const std::string& path, bool cold) {
  std::vector<char> block(1 << 20);
  for (auto _ : state) {
    MaybeEvict(state, cold, path);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return state.SkipWithError("cannot open the table file");
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  SetFileBytesProcessed(state, path);
  SetRecordsProcessed(state, g_data.records);
}

void StoreSum(benchmark::State& state, const StoreSide& side, bool withTest, bool cold) {
  const store::RecordTest test = withTest ? PickedTest() : store::RecordTest();
  for (auto _ : state) {
    MaybeEvict(state, cold, *side.path);
    const double sum = side.table->Sum("借方金额", test).sum;
    benchmark::DoNotOptimize(sum);
    if (!withTest && !TotalsAgree(sum, g_data.debitTotal)) return state.SkipWithError("wrong total");
  }
  SetFileBytesProcessed(state, *side.path);
  SetRecordsProcessed(state, g_data.records);
}

void SqliteSum(benchmark::State& state, bool withTest, bool cold) {
  SqliteStatement s = g_sqlite.Prepare(std::string("SELECT sum(debit) FROM pz") +
                                       (withTest ? " WHERE account=" + Quoted(PickedAccount) : ""));
  if (!s.Valid()) return state.SkipWithError(g_sqlite.LastError().c_str());
  for (auto _ : state) {
    MaybeEvict(state, cold, g_data.sqlitePath);
    if (!s.Step()) return state.SkipWithError("SELECT failed");
    const double sum = sqlite3_column_double(s.Get(), 0);
    benchmark::DoNotOptimize(sum);
    s.Reset();
    if (!withTest && !TotalsAgree(sum, g_data.debitTotal)) return state.SkipWithError("wrong total");
  }
  SetFileBytesProcessed(state, g_data.sqlitePath);
  SetRecordsProcessed(state, g_data.records);
}

void StoreFind(benchmark::State& state, const StoreSide& side) {
  const store::RecordTest test = FindTest();
  for (auto _ : state) {
    const std::int64_t found = side.table->FindFirst(test).record;
    if (found != g_data.findRecord) return state.SkipWithError("found the wrong record");
  }
  SetRecordsProcessed(state, g_data.findRecord);
}

void SqliteFind(benchmark::State& state) {
  SqliteStatement s = g_sqlite.Prepare("SELECT rowid FROM pz WHERE month=?1 AND number=?2 AND line=?3 LIMIT 1");
  if (!s.Valid()) return state.SkipWithError(g_sqlite.LastError().c_str());
  sqlite3_bind_int(s.Get(), 1, g_data.findMonth);
  sqlite3_bind_int(s.Get(), 2, g_data.findNumber);
  sqlite3_bind_int(s.Get(), 3, g_data.findLine);
  for (auto _ : state) {
    if (!s.Step()) return state.SkipWithError("SELECT found nothing");
    const std::int64_t found = sqlite3_column_int64(s.Get(), 0);
    s.Reset();
    if (found != g_data.findRecord) return state.SkipWithError("found the wrong row");
  }
  SetRecordsProcessed(state, g_data.findRecord);
}

// ---- small tables ------------------------------------------------------------------

constexpr const char* MemoNote = "（附注）";

// Builds the small tables from the large ones (a copy of the first lines;
// the memo tables take one line in ten's 摘要 with a note as their memo).
bool BuildSmallTables(std::string* error) {
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  g_small.records = std::min(YearRecords, g_data.records);
  g_small.yearPlain = Target("year.edb");
  g_small.yearCipher = Target("yearmm.edb");
  g_small.memoPlain = Target("memo.edb");
  g_small.memoCipher = Target("memomm.edb");
  g_small.sqlitePath = Target("small.db");
  const std::int64_t n = g_small.records;
  const store::RecordTest first = [n](const RecordView& r) { return r.RecordNumber() <= n; };
  auto fields = vouchers::VoucherLineFields();
  fields.push_back({"备注", store::FieldType::Memo, 0});
  const std::pair<const StoreSide, std::pair<std::string, std::string>> sides[] = {
      {StoreSides()[0], {g_small.yearPlain, g_small.memoPlain}},
      {StoreSides()[1], {g_small.yearCipher, g_small.memoCipher}}};
  for (const auto& [side, paths] : sides) {
    RemoveTable(paths.first);
    RemoveTable(paths.second);
    if (!side.table->CopyTo(paths.first, {}, first)) return fail(side.table->LastError());
    Table t;
    if (!store::CreateTable(paths.second, fields, side.password) || !t.Open(paths.second, side.password) ||
        !t.AppendFrom(*side.table, first) ||
        !t.ReplaceWhere([](const RecordView& r) { return r.RecordNumber() % 10 == 0; },
                        [](const RecordView& r, store::RecordEdit& e) { e.Set("备注", r.Text("摘要") + MemoNote); }) ||
        !t.Close()) {
      return fail(paths.second + ": " + t.LastError());
    }
  }
  RemoveSqlite(g_small.sqlitePath);
  const std::string rows = " FROM main.pz WHERE rowid <= " + std::to_string(n);
  if (!g_sqlite.Exec("ATTACH '" + g_small.sqlitePath + "' AS small") ||
      !g_sqlite.Exec("CREATE TABLE small.pz AS SELECT *" + rows) ||
      !g_sqlite.Exec("CREATE TABLE small.memo AS SELECT *, CASE WHEN rowid % 10 = 0 THEN summary || '" +
                     std::string(MemoNote) + "' ELSE '' END AS note" + rows) ||
      !g_sqlite.Exec("DETACH small") || !g_smallSqlite.Open(g_small.sqlitePath)) {
    return fail(g_sqlite.LastError());
  }
  g_small.yearTotal = g_smallSqlite.QueryDouble("SELECT sum(debit) FROM pz").value_or(-1);
  g_small.memoTotal = g_smallSqlite.QueryDouble("SELECT sum(debit) FROM memo WHERE note <> ''").value_or(-1);
  if (!g_yearPlain.Open(g_small.yearPlain) || !g_yearCipher.Open(g_small.yearCipher, g_data.password) ||
      !g_memoPlain.Open(g_small.memoPlain) || !g_memoCipher.Open(g_small.memoCipher, g_data.password)) {
    return fail("cannot open the small tables");
  }
  return true;
}

store::RecordTest NotedTest() {
  return [](const RecordView& r) { return !r.Text("备注").empty(); };
}

// A sum over a small table; `total` checks it (NaN: no check).
void SmallSum(benchmark::State& state, Table* table, const std::string& path, const store::RecordTest& test,
              double total) {
  for (auto _ : state) {
    const double sum = table->Sum("借方金额", test).sum;
    benchmark::DoNotOptimize(sum);
    if (total == total && !TotalsAgree(sum, total)) return state.SkipWithError("wrong total");
  }
  SetFileBytesProcessed(state, path);
  SetRecordsProcessed(state, g_small.records);
}

void SmallSqliteSum(benchmark::State& state, const std::string& sql, double total) {
  SqliteStatement s = g_smallSqlite.Prepare(sql);
  if (!s.Valid()) return state.SkipWithError(g_smallSqlite.LastError().c_str());
  for (auto _ : state) {
    if (!s.Step()) return state.SkipWithError("SELECT failed");
    const double sum = sqlite3_column_double(s.Get(), 0);
    benchmark::DoNotOptimize(sum);
    s.Reset();
    if (total == total && !TotalsAgree(sum, total)) return state.SkipWithError("wrong total");
  }
  SetRecordsProcessed(state, g_small.records);
}

// ---- new files -------------------------------------------------------------------

void StoreAppend(benchmark::State& state, const StoreSide& side) {
  const std::string target = Target("append.edb");
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTable(target);
    Table t;
    if (!store::CreateTable(target, vouchers::VoucherLineFields(), side.password) || !t.Open(target, side.password)) {
      return state.SkipWithError("cannot create the table");
    }
    state.ResumeTiming();
    if (!AddRows(t, g_data.appendRows) || !t.Close()) return state.SkipWithError("append failed");
    state.PauseTiming();
    if (StoreCount(target, side.password) != g_data.appendRecords) return state.SkipWithError("wrong count");
    state.ResumeTiming();
  }
  RemoveTable(target);
  SetRecordsProcessed(state, g_data.appendRecords);
}

void SqliteAppend(benchmark::State& state) {
  const std::string target = Target("append.db");
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSqlite(target);
    SqliteDb db;
    if (!db.Open(target) || !db.Exec(VoucherTableSql("main", "pz"))) return state.SkipWithError("cannot create");
    state.ResumeTiming();
    if (!InsertRows(db, "main", "pz", g_data.appendRows) || !db.Close()) return state.SkipWithError("insert failed");
    state.PauseTiming();
    if (SqliteCount(target) != g_data.appendRecords) return state.SkipWithError("wrong count");
    state.ResumeTiming();
  }
  RemoveSqlite(target);
  SetRecordsProcessed(state, g_data.appendRecords);
}

// Copy with a test (sorted = false) or sort into a new file (sorted = true).
void StoreNewFile(benchmark::State& state, const StoreSide& side, bool sorted) {
  const std::string target = Target(sorted ? "sorted.edb" : "copy.edb");
  const std::int64_t expected = sorted ? g_data.records : g_data.pickedLines;
  const store::RecordTest test = PickedTest();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTable(target);
    state.ResumeTiming();
    const bool ok = sorted ? side.table->SortTo(target, "摘要").ok : side.table->CopyTo(target, {}, test).ok;
    if (!ok) return state.SkipWithError(side.table->LastError().c_str());
    state.PauseTiming();
    if (StoreCount(target, side.password) != expected) return state.SkipWithError("wrong count");
    state.ResumeTiming();
  }
  RemoveTable(target);
  SetRecordsProcessed(state, g_data.records);
}

void SqliteNewFile(benchmark::State& state, bool sorted) {
  const std::string target = Target(sorted ? "sorted.db" : "copy.db");
  const std::int64_t expected = sorted ? g_data.records : g_data.pickedLines;
  const std::string select = sorted ? "SELECT * FROM main.pz ORDER BY summary"
                                    : "SELECT * FROM main.pz WHERE account=" + Quoted(PickedAccount);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSqlite(target);
    state.ResumeTiming();
    if (!g_sqlite.Exec("ATTACH '" + target + "' AS target") || !g_sqlite.Exec("PRAGMA target.synchronous=NORMAL") ||
        !g_sqlite.Exec("CREATE TABLE target.pz AS " + select) || !g_sqlite.Exec("DETACH target")) {
      return state.SkipWithError(g_sqlite.LastError().c_str());
    }
    state.PauseTiming();
    if (SqliteCount(target) != expected) return state.SkipWithError("wrong count");
    state.ResumeTiming();
  }
  RemoveSqlite(target);
  SetRecordsProcessed(state, g_data.records);
}

// ---- deletion and purge -----------------------------------------------------------

enum class Removal { FlagOnly, FlagAndPurge, PurgeOnly };

void StoreRemove(benchmark::State& state, const StoreSide& side, Removal removal) {
  const std::string work = Target("work.edb");
  const store::RecordTest test = PurgedTest();
  const std::int64_t left = removal == Removal::FlagOnly ? g_data.records : g_data.records - g_data.purgedLines;
  for (auto _ : state) {
    state.PauseTiming();
    Table t;
    if (!store::CopyTableFiles(*side.path, work) || !t.Open(work, side.password)) {
      return state.SkipWithError("cannot copy the table");
    }
    if (removal == Removal::PurgeOnly && (!t.DeleteWhere(test) || !t.Flush())) {
      return state.SkipWithError(t.LastError().c_str());
    }
    state.ResumeTiming();
    bool ok = true;
    if (removal != Removal::PurgeOnly) ok = t.DeleteWhere(test) && t.Flush();
    if (ok && removal != Removal::FlagOnly) ok = t.Purge() && t.Flush();
    if (!ok) return state.SkipWithError(t.LastError().c_str());
    state.PauseTiming();
    if (t.RecordCount() != left || !t.Close()) return state.SkipWithError("wrong count");
    state.ResumeTiming();
  }
  RemoveTable(work);
  SetRecordsProcessed(state, g_data.records);
}

void SqliteRemove(benchmark::State& state, Removal removal) {
  const std::string work = Target("work.db");
  const std::string remove = "DELETE FROM pz WHERE account=" + Quoted(PurgedAccount);
  const std::int64_t left = g_data.records - g_data.purgedLines;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSqlite(work);
    SqliteDb db;
    if (!fs::CopyFile(g_data.sqlitePath, work) || !db.Open(work)) return state.SkipWithError("cannot copy");
    if (removal == Removal::PurgeOnly && !db.Exec(remove)) return state.SkipWithError(db.LastError().c_str());
    state.ResumeTiming();
    bool ok = true;
    if (removal != Removal::PurgeOnly) ok = db.Exec(remove);
    if (ok && removal != Removal::FlagOnly) ok = db.Exec("VACUUM");
    if (!ok) return state.SkipWithError(db.LastError().c_str());
    state.PauseTiming();
    if (db.QueryInt("SELECT count(*) FROM pz").value_or(-1) != left) return state.SkipWithError("wrong count");
    db.Close();
    state.ResumeTiming();
  }
  RemoveSqlite(work);
  SetRecordsProcessed(state, g_data.records);
}

// ---- registration -------------------------------------------------------------------

void Register(const std::string& name, std::function<void(benchmark::State&)> run, int iterations) {
  auto* b = benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& s) { run(s); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (iterations > 0) b->Iterations(iterations);
}

void RegisterAll() {
  // Works that write a new file or copy a table before each iteration take
  // seconds: one iteration each, repeated with --benchmark_repetitions.
  constexpr int Fixed = 1;
  struct ScanWork {
    const char* name;
    bool withTest;
    bool cold;
  };
  for (const ScanWork& w : {ScanWork{"Sum/", false, false}, ScanWork{"SumWhere/", true, false},
                            ScanWork{"ColdSum/", false, true}}) {
    const std::string work = w.name;
    const int iterations = w.cold ? Fixed : 0;
    for (const StoreSide& side : StoreSides()) {
      Register(work + side.variant, [side, w](auto& s) { StoreSum(s, side, w.withTest, w.cold); }, iterations);
    }
    Register(work + SqliteVariant, [w](auto& s) { SqliteSum(s, w.withTest, w.cold); }, iterations);
    if (!w.withTest) {
      Register(work + PlainReadVariant, [w](auto& s) { PlainRead(s, g_data.plainTable, w.cold); }, iterations);
      Register(work + CipherReadVariant, [w](auto& s) { PlainRead(s, g_data.cipherTable, w.cold); }, iterations);
    }
  }
  const double none = std::numeric_limits<double>::quiet_NaN();
  Register(std::string("YearSum/") + StoreVariant,
           [](auto& s) { SmallSum(s, &g_yearPlain, g_small.yearPlain, {}, g_small.yearTotal); }, 0);
  Register(std::string("YearSum/") + CipherVariant,
           [](auto& s) { SmallSum(s, &g_yearCipher, g_small.yearCipher, {}, g_small.yearTotal); }, 0);
  Register(std::string("YearSum/") + SqliteVariant,
           [](auto& s) { SmallSqliteSum(s, "SELECT sum(debit) FROM pz", g_small.yearTotal); }, 0);
  Register(std::string("YearSum/") + PlainReadVariant, [](auto& s) { PlainRead(s, g_small.yearPlain, false); }, 0);
  Register(std::string("YearSum/") + CipherReadVariant, [](auto& s) { PlainRead(s, g_small.yearCipher, false); }, 0);
  Register(std::string("YearSumWhere/") + StoreVariant,
           [none](auto& s) { SmallSum(s, &g_yearPlain, g_small.yearPlain, PickedTest(), none); }, 0);
  Register(std::string("YearSumWhere/") + CipherVariant,
           [none](auto& s) { SmallSum(s, &g_yearCipher, g_small.yearCipher, PickedTest(), none); }, 0);
  Register(std::string("YearSumWhere/") + SqliteVariant,
           [none](auto& s) {
             SmallSqliteSum(s, "SELECT sum(debit) FROM pz WHERE account=" + Quoted(PickedAccount), none);
           },
           0);
  Register(std::string("MemoSum/") + StoreVariant,
           [](auto& s) { SmallSum(s, &g_memoPlain, g_small.memoPlain, NotedTest(), g_small.memoTotal); }, 0);
  Register(std::string("MemoSum/") + CipherVariant,
           [](auto& s) { SmallSum(s, &g_memoCipher, g_small.memoCipher, NotedTest(), g_small.memoTotal); }, 0);
  Register(std::string("MemoSum/") + SqliteVariant,
           [](auto& s) { SmallSqliteSum(s, "SELECT sum(debit) FROM memo WHERE note <> ''", g_small.memoTotal); },
           0);

  for (const StoreSide& side : StoreSides()) {
    Register(std::string("FindFirst/") + side.variant, [side](auto& s) { StoreFind(s, side); }, 0);
  }
  Register(std::string("FindFirst/") + SqliteVariant, [](auto& s) { SqliteFind(s); }, 0);

  for (const StoreSide& side : StoreSides()) {
    Register(std::string("Append/") + side.variant, [side](auto& s) { StoreAppend(s, side); }, 0);
  }
  Register(std::string("Append/") + SqliteVariant, [](auto& s) { SqliteAppend(s); }, 0);

  for (const bool sorted : {false, true}) {
    const std::string work = sorted ? "SortTo/" : "CopyWhere/";
    for (const StoreSide& side : StoreSides()) {
      Register(work + side.variant, [side, sorted](auto& s) { StoreNewFile(s, side, sorted); }, Fixed);
    }
    Register(work + SqliteVariant, [sorted](auto& s) { SqliteNewFile(s, sorted); }, Fixed);
  }

  const std::pair<const char*, Removal> removals[] = {
      {"DeleteWhere/", Removal::FlagOnly}, {"Purge/", Removal::FlagAndPurge}, {"Compact/", Removal::PurgeOnly}};
  for (const auto& [work, removal] : removals) {
    for (const StoreSide& side : StoreSides()) {
      Register(std::string(work) + side.variant, [side, r = removal](auto& s) { StoreRemove(s, side, r); }, Fixed);
    }
    Register(std::string(work) + SqliteVariant, [r = removal](auto& s) { SqliteRemove(s, r); }, Fixed);
  }
}

struct Options {
  std::int64_t records = 1'000'000;
  std::int64_t append = 100'000;
  std::string dir;
  bool keep = false;
  bool reuse = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag) -> const char* {
      return arg.starts_with(flag) ? argv[i] + flag.size() : nullptr;
    };
    if (const char* v = value("--records=")) {
      options.records = std::atoll(v);
    } else if (const char* v = value("--append=")) {
      options.append = std::atoll(v);
    } else if (const char* v = value("--dir=")) {
      options.dir = v;
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--reuse") {
      options.reuse = options.keep = true;
    } else {
      std::cerr << "unknown argument: " << arg << "\n";
      return false;
    }
  }
  return options.records > 0 && options.append > 0;
}

void PrintData() {
  auto mib = [](const std::string& path) {
    const fs::Reading<std::int64_t> size = fs::FileSize(path);
    return size.There() ? static_cast<double>(size.Value()) / (1 << 20) : 0.0;
  };
  std::printf("data: %lld records of pz.edb shape in %s\n", static_cast<long long>(g_data.records),
              g_data.folder.c_str());
  std::printf("  store   %8.1f MiB  filled in %6.2f s (AddRecord one by one, then Close)\n", mib(g_data.plainTable),
              g_data.plainFillSeconds);
  std::printf("  cipher  %8.1f MiB  filled in %6.2f s\n", mib(g_data.cipherTable), g_data.cipherFillSeconds);
  std::printf("  SQLite  %8.1f MiB  filled in %6.2f s (prepared INSERT, one transaction)\n", mib(g_data.sqlitePath),
              g_data.sqliteFillSeconds);
  std::printf("  picked lines %lld, purged lines %lld, find-first target record %lld\n\n",
              static_cast<long long>(g_data.pickedLines), static_cast<long long>(g_data.purgedLines),
              static_cast<long long>(g_data.findRecord));
  std::fflush(stdout);
}

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  benchmark::Initialize(&argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: store_bench [benchmark flags] [--records=N] [--append=N] [--dir=FOLDER] [--keep] [--reuse]\n";
    return 2;
  }
  g_data.records = options.records;
  g_data.appendRecords = options.append;
  g_data.folder = options.dir.empty() ? yj::fs::MakeTempFolder("yjbench") : options.dir + "/yjbench";
  std::string error;
  if (g_data.folder.empty() || !BuildBenchData(g_data, options.reuse, &error)) {
    std::cerr << "building the data failed: " << error << "\n";
    return 1;
  }
  if (!g_plain.Open(g_data.plainTable) || !g_cipher.Open(g_data.cipherTable, g_data.password) ||
      !g_sqlite.Open(g_data.sqlitePath)) {
    std::cerr << "opening the data failed\n";
    return 1;
  }
  if (!BuildSmallTables(&error)) {
    std::cerr << "building the small tables failed: " << error << "\n";
    return 1;
  }
  PrintData();
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool closed = true;
  for (Table* t : {&g_plain, &g_cipher, &g_yearPlain, &g_yearCipher, &g_memoPlain, &g_memoCipher})
    closed = t->Close() && closed;
  g_sqlite.Close();
  g_smallSqlite.Close();
  yj::store::CloseAllTables();
  if (!options.keep) yj::fs::DeleteFolder(g_data.folder);
  if (!closed) {
    std::cerr << "closing the tables failed\n";
    return 1;
  }
  return 0;
}
