// SQLite handle for the benchmarks (see sqlite_db.h).
#include "bench/sqlite_db.h"

#include <sqlite3.h>

#include <utility>

#include "bench/voucher_rows.h"

namespace yj::bench {

// On failure the handle is left null, so Valid() is false, and SQLite's message is written through
// error when a pointer is given.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string* error) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    m_stmt = nullptr;
  }
}

// sqlite3_finalize on a null handle does nothing, so default-constructed and moved-from statements
// are destroyed without harm.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_failed(other.m_failed) {}

// The statement already held is finalized before the other one's handle is taken, so it is not
// left unfinalized.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(m_stmt);
    m_stmt = std::exchange(other.m_stmt, nullptr);
    m_failed = other.m_failed;
  }
  return *this;
}

namespace {

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The explicit byte length means no terminating NUL is needed, and it counts every byte of the
  // GBK text.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

// The parameter order follows the column order of VoucherTableSql, 25 in all; the flag is bound as
// 1 or 0.
void SqliteStatement::BindRow(const VoucherRow& row) {
  sqlite3_stmt* s = m_stmt;
  sqlite3_bind_double(s, 1, row.year);
  sqlite3_bind_double(s, 2, row.month);
  sqlite3_bind_double(s, 3, row.day);
  sqlite3_bind_int(s, 4, row.number);
  sqlite3_bind_int(s, 5, row.line);
  BindText(s, 6, row.color);
  BindText(s, 7, row.summary);
  BindText(s, 8, row.account);
  BindText(s, 9, row.subAccount);
  BindText(s, 10, row.detailAccount);
  sqlite3_bind_double(s, 11, row.debit);
  sqlite3_bind_double(s, 12, row.credit);
  BindText(s, 13, row.direction);
  sqlite3_bind_double(s, 14, row.spareOne);
  sqlite3_bind_double(s, 15, row.spareTwo);
  sqlite3_bind_int(s, 16, row.attachments);
  BindText(s, 17, row.supervisor);
  BindText(s, 18, row.cashier);
  BindText(s, 19, row.reviewer);
  BindText(s, 20, row.maker);
  sqlite3_bind_double(s, 21, row.balance);
  BindText(s, 22, row.reconciliation);
  BindText(s, 23, row.sourceNumber);
  BindText(s, 24, row.payrollAccount);
  sqlite3_bind_int(s, 25, row.autoMade ? 1 : 0);
}

// SQLITE_DONE returns false and leaves m_failed unchanged. Any other code sets m_failed, and Reset
// does not clear it.
bool SqliteStatement::Step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) m_failed = true;
  return false;
}

// sqlite3_reset keeps the current bindings, so the next BindRow replaces them all before the next
// step.
void SqliteStatement::Reset() { sqlite3_reset(m_stmt); }

SqliteDb::~SqliteDb() { Close(); }

// Any earlier database is closed first. sqlite3_open can hand back a handle even when it fails,
// which is why its message is read from that handle before Close.
bool SqliteDb::Open(const std::string& path) {
  Close();
  if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
    m_error = m_db ? sqlite3_errmsg(m_db) : "sqlite3_open failed";
    Close();
    return false;
  }
  return Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL");
}

// m_db is cleared even when sqlite3_close fails, so a second Close returns true.
bool SqliteDb::Close() {
  if (!m_db) return true;
  const bool ok = sqlite3_close(m_db) == SQLITE_OK;
  if (!ok) m_error = sqlite3_errmsg(m_db);
  m_db = nullptr;
  return ok;
}

bool SqliteDb::Exec(std::string_view sql) {
  char* message = nullptr;
  // The view is copied into a string because sqlite3_exec needs a NUL-terminated text.
  const std::string text(sql);
  if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    m_error = message ? message : "sqlite3_exec failed";
    sqlite3_free(message);
    return false;
  }
  return true;
}

// A failed prepare leaves its message in m_error.
SqliteStatement SqliteDb::Prepare(std::string_view sql) { return SqliteStatement(m_db, sql, &m_error); }

// Returns nullopt when preparing fails or the query yields no row.
std::optional<double> SqliteDb::QueryDouble(std::string_view sql) {
  SqliteStatement s = Prepare(sql);
  if (!s.Valid() || !s.Step()) return std::nullopt;
  return sqlite3_column_double(s.Get(), 0);
}

std::optional<std::int64_t> SqliteDb::QueryInt(std::string_view sql) {
  SqliteStatement s = Prepare(sql);
  if (!s.Valid() || !s.Step()) return std::nullopt;
  return sqlite3_column_int64(s.Get(), 0);
}

// For example, ("main", "pz") gives "CREATE TABLE main.pz (...)", with the 25 columns in BindRow's
// order.
std::string VoucherTableSql(std::string_view schema, std::string_view table) {
  return "CREATE TABLE " + std::string(schema) + "." + std::string(table) +
         " (year REAL, month REAL, day REAL, number INTEGER, line INTEGER, color TEXT, summary TEXT,"
         " account TEXT, sub_account TEXT, detail_account TEXT, debit REAL, credit REAL, direction TEXT,"
         " spare_one REAL, spare_two REAL, attachments INTEGER, supervisor TEXT, cashier TEXT,"
         " reviewer TEXT, maker TEXT, balance REAL, reconciliation TEXT, source_number TEXT,"
         " payroll_account TEXT, auto_made INTEGER)";
}

// The 25 placeholders match the parameters that BindRow fills.
std::string VoucherInsertSql(std::string_view schema, std::string_view table) {
  return "INSERT INTO " + std::string(schema) + "." + std::string(table) +
         " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
}

}  // namespace yj::bench
