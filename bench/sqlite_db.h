// A thin handle on an SQLite database for the benchmarks: open, run SQL,
// prepared statements, and the voucher-line table with columns matching
// pz.edb (ASCII column names: GBK bytes in SQL identifiers could hold
// characters SQLite's tokenizer treats as punctuation). Texts are stored as
// the GBK bytes they are; BINARY collation compares them as unsigned bytes,
// as the store's sort does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace yj::bench {

struct VoucherRow;

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, std::string_view sql, std::string* error);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Valid() const { return m_stmt != nullptr; }
  sqlite3_stmt* Get() const { return m_stmt; }
  // Binds a row to parameters 1..25 (texts are not copied: the row must
  // outlive the step).
  void BindRow(const VoucherRow& row);
  // One step; true for a row, false when done or failed (see Failed()).
  bool Step();
  bool Failed() const { return m_failed; }
  void Reset();

 private:
  sqlite3_stmt* m_stmt = nullptr;
  bool m_failed = false;
};

class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Opens (creating) a database file with journal_mode=WAL and
  // synchronous=NORMAL.
  bool Open(const std::string& path);
  bool Close();
  bool IsOpen() const { return m_db != nullptr; }
  sqlite3* Handle() const { return m_db; }
  const std::string& LastError() const { return m_error; }

  bool Exec(std::string_view sql);
  SqliteStatement Prepare(std::string_view sql);
  // The first column of the first row as a number / integer.
  std::optional<double> QueryDouble(std::string_view sql);
  std::optional<std::int64_t> QueryInt(std::string_view sql);

 private:
  sqlite3* m_db = nullptr;
  std::string m_error;
};

// CREATE TABLE for the voucher lines (in `schema`, "main" or an attached
// name) and the INSERT that takes a bound VoucherRow.
std::string VoucherTableSql(std::string_view schema, std::string_view table);
std::string VoucherInsertSql(std::string_view schema, std::string_view table);

}  // namespace yj::bench
