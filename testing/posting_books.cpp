// Postings written for the books' tests.
#include "testing/posting_books.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_rules.h"
#include "shell/books/book_tables.h"
#include "testing/damaged_records.h"
#include "vouchers/voucher_table.h"

namespace yj::testing {

// A field-by-field copy: kind becomes color, general becomes account, posting becomes
// postingAccount and side becomes direction.
vouchers::VoucherLine ToVoucherLine(const PostingLine& p) {
  vouchers::VoucherLine l;
  l.year = p.year;
  l.month = p.month;
  l.day = p.day;
  l.number = p.number;
  l.row = p.row;
  l.color = p.kind;
  l.summary = p.summary;
  l.account = p.general;
  l.postingAccount = p.posting;
  l.detail = p.detail;
  l.debit = p.debit;
  l.credit = p.credit;
  l.direction = p.side;
  l.autoMade = p.autoMade;
  return l;
}

// The posting is built from the voucher line, so it carries the same values a stored voucher line
// would. Amounts become cents under the reader's own rules. An amount the reader rejects fails the
// test and counts as 0 cents.
accounts::Posting ToPosting(const PostingLine& p) {
  const vouchers::VoucherLine l = ToVoucherLine(p);
  // The cents the reader takes from the stored amount.
  const auto cents = [](double amount) -> std::int64_t {
    const std::optional<std::int64_t> read = text::MoneyCents(amount);
    EXPECT_TRUE(read.has_value()) << amount << " is no amount the reader takes";
    return read.value_or(0);
  };
  accounts::Posting posting{l.year,  l.month,          l.day,           l.number,  l.row,
                            l.account, l.detail,       l.postingAccount, cents(l.debit),
                            cents(l.credit), l.direction, l.summary, 0};
  // The flags are set from the line's colour and autoMade, so a head line or multi-column line is
  // marked the same way the books mark it.
  if (l.color == accounts::HeadLine) posting.flags |= accounts::PostingHeadLine;
  if (l.color == accounts::MultiColumnLine) posting.flags |= accounts::PostingMultiColumnLine;
  if (l.autoMade) posting.flags |= accounts::PostingAutoMade;
  return posting;
}

namespace {

// The order must match the fields of DetailBalanceFields or GeneralBalanceFields. Detail rows
// carry their detail account right after the general account.
std::vector<store::Value> OpeningValues(const OpeningRow& r, bool detail) {
  if (detail) return {r.year, r.month, r.general, r.detail, r.debit, r.credit, r.balance, r.side, r.day};
  return {r.year, r.month, r.general, r.debit, r.credit, r.balance, r.side, r.day};
}

// Marks the given records deleted, numbered as GoTo takes them. An empty list leaves the table
// unopened. A failed ASSERT returns from this helper only; the calling test goes on.
void Flag(const std::string& path, const std::string& password, const std::vector<int>& records) {
  if (records.empty()) return;
  store::Table table;
  ASSERT_TRUE(table.Open(path, password)) << table.LastError();
  for (int record : records) {
    ASSERT_TRUE(table.GoTo(record)) << path << " record " << record;
    ASSERT_TRUE(table.MarkDeleted()) << table.LastError();
  }
  ASSERT_TRUE(table.Close()) << table.LastError();
}

// All rows go in within one open. Close is checked as well, so a failure while closing also fails
// the test.
void Append(const std::string& path, const std::string& password, const std::vector<std::vector<store::Value>>& rows) {
  store::Table table;
  ASSERT_TRUE(table.Open(path, password)) << path << ": " << table.LastError();
  for (const auto& values : rows) ASSERT_TRUE(table.AddRecord(values)) << table.LastError();
  ASSERT_TRUE(table.Close()) << table.LastError();
}

}  // namespace

PostingBooks::PostingBooks(std::string unitFolder, std::string password)
    : m_unit(std::move(unitFolder)), m_password(std::move(password)) {}

std::string PostingBooks::VoucherPath() const { return shell::VoucherTablePath(m_unit); }
std::string PostingBooks::UnitPath(std::string_view table) const { return fs::JoinPath(m_unit, table); }

// The voucher table is created anew, and then the lines are appended. The flagged numbers
// therefore refer to records in the order of `lines`.
void PostingBooks::WritePostings(const std::vector<PostingLine>& lines, const std::vector<int>& flagged) const {
  ASSERT_TRUE(fs::CreateFolder(m_unit));
  ASSERT_TRUE(store::CreateTable(VoucherPath(), vouchers::VoucherLineFields(), m_password));
  AddPostings(lines);
  Flag(VoucherPath(), m_password, flagged);
}

// Appends to a voucher table that must already exist, such as one made by WritePostings.
void PostingBooks::AddPostings(const std::vector<PostingLine>& lines) const {
  std::vector<vouchers::VoucherLine> voucherLines;
  voucherLines.reserve(lines.size());
  for (const PostingLine& p : lines) voucherLines.push_back(ToVoucherLine(p));
  AddVoucherLines(voucherLines);
}

void PostingBooks::AddVoucherLines(const std::vector<vouchers::VoucherLine>& lines) const {
  std::vector<std::vector<store::Value>> rows;
  rows.reserve(lines.size());
  for (const auto& l : lines) rows.push_back(vouchers::VoucherLineValues(l));
  Append(VoucherPath(), m_password, rows);
}

// Only live records are read, in the order the scan gives them. Failures are EXPECTs, so whatever
// was read before a failure is still returned.
std::vector<vouchers::VoucherLine> PostingBooks::VoucherLines() const {
  std::vector<vouchers::VoucherLine> out;
  store::Table t;
  EXPECT_TRUE(t.Open(VoucherPath(), m_password)) << t.LastError();
  const vouchers::VoucherLineReader reader(t);
  EXPECT_TRUE(t.ScanLive([&](const store::RecordView& r) {
    out.push_back(reader.Read(r));
    return true;
  })) << t.LastError();
  return out;
}

void PostingBooks::WriteChart(const std::vector<ChartAccount>& accounts) const {
  const std::string path = UnitPath(accounts::GeneralAccountTableName);
  ASSERT_TRUE(fs::CreateFolder(m_unit));
  ASSERT_TRUE(store::CreateTable(path, accounts::GeneralAccountFields(), m_password));
  std::vector<std::vector<store::Value>> rows;
  // 编号 is unique in the chart (an empty one counts): 1001, 1002, ...; the
  // partner accounts bear their codes, as in the default chart.
  for (const ChartAccount& a : accounts) {
    // The code comes from the row's position, taken before the push. The first account gets 1001
    // and the second 1002. A partner account takes its listed code instead but still uses up a
    // number: if the third is a partner, the fourth gets 1004.
    std::string code = std::to_string(1001 + rows.size());
    for (std::size_t i = 0; i < std::size(accounts::PartnerAccounts); ++i)
      if (a.name == accounts::PartnerAccounts[i]) code = accounts::PartnerAccountCodes[i];
    // The fourth field is written empty for every account.
    rows.push_back({a.name, a.side, a.shortcut, store::Value(), code, a.kind});
  }
  Append(path, m_password, rows);
}

void PostingBooks::WriteOpeningRows(const std::vector<OpeningRow>& rows, bool detail,
                                    const std::vector<int>& flagged) const {
  // The detail flag chooses both the table and its fields, and AddOpeningRows must choose the same
  // pair.
  const std::string path = UnitPath(detail ? accounts::DetailBalanceTableName : accounts::GeneralBalanceTableName);
  ASSERT_TRUE(fs::CreateFolder(m_unit));
  ASSERT_TRUE(store::CreateTable(path, detail ? accounts::DetailBalanceFields() : accounts::GeneralBalanceFields(),
                                 m_password));
  AddOpeningRows(rows, detail);
  Flag(path, m_password, flagged);
}

// Appends to the balance table WriteOpeningRows created with the same `detail` choice.
void PostingBooks::AddOpeningRows(const std::vector<OpeningRow>& rows, bool detail) const {
  std::vector<std::vector<store::Value>> values;
  values.reserve(rows.size());
  for (const OpeningRow& r : rows) values.push_back(OpeningValues(r, detail));
  Append(UnitPath(detail ? accounts::DetailBalanceTableName : accounts::GeneralBalanceTableName), m_password, values);
}

// The prelude of a table file gives the bytes before the first record (at
// byte 16) and the bytes of a record image (at byte 20); an enciphered
// table puts a 12-byte tag before each image (docs/store-format.md).
void PostingBooks::DamageRecord(std::string_view table, int record) const {
  // The table counts as enciphered exactly when the books have a non-empty password. That tells
  // the damage routine whether a tag precedes each record image.
  DamageRecordOnDisk(UnitPath(table), record, !m_password.empty());
}

}  // namespace yj::testing
