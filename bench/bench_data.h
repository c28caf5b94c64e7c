// The data every store benchmark of a run works on, built once at start: a
// pz.edb-shaped table in the clear, the same table enciphered under a
// password, and an SQLite database holding the same rows; plus the rows an
// append adds and the record a find-first looks for.
//
// All paths are plain ASCII under one temporary folder, written with '/', so
// they are at once program texts and native paths.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/voucher_rows.h"
#include "platform/store/table.h"

namespace yj::bench {

struct BenchData {
  std::string folder;
  std::int64_t records = 1'000'000;
  std::int64_t appendRecords = 100'000;
  std::string password = "bench-口令-2024";

  std::string plainTable;   // folder/pz.edb
  std::string cipherTable;  // folder/pzmm.edb
  std::string sqlitePath;   // folder/pz.db

  // The line find-first looks for: the only one with this 月, 号 and 行次,
  // nine tenths of the way through the table.
  int findMonth = 0, findNumber = 0, findLine = 0;
  std::int64_t findRecord = 0;
  // Checks on the data, the same from the store and from SQLite.
  double debitTotal = 0;
  std::int64_t pickedLines = 0;  // lines on PickedAccount
  std::int64_t purgedLines = 0;  // lines on PurgedAccount

  std::vector<VoucherRow> appendRows;

  double plainFillSeconds = 0, cipherFillSeconds = 0, sqliteFillSeconds = 0;
};

// Fills `data` (folder, records and appendRecords set by the caller): writes
// the three data files and checks that the store and SQLite agree on them.
// With `reuse`, files left in the folder by an earlier run (--keep) that
// check out are kept as they are (for profiling one benchmark at a time).
bool BuildBenchData(BenchData& data, bool reuse, std::string* error);

// Two totals of the same amounts, summed perhaps in another order.
bool TotalsAgree(double a, double b);

// Field values of one row, in field order.
void RowValues(const VoucherRow& row, std::vector<store::Value>& values);
// Adds the rows to an open table.
bool AddRows(store::Table& table, std::span<const VoucherRow> rows);
// Adds the rows to an SQLite table in one transaction.
class SqliteDb;
bool InsertRows(SqliteDb& db, std::string_view schema, std::string_view table, std::span<const VoucherRow> rows);

// The table path with ".edb", ".edt" and journal, for clearing a target.
void RemoveTable(const std::string& path);
void RemoveSqlite(const std::string& path);

}  // namespace yj::bench
