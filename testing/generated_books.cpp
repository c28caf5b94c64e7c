// The generated books of the golden tests.
#include "testing/generated_books.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"

namespace yj::testing {

namespace {

// Kept as a double, like the month and day fields filled in beside it, because every posting,
// opening and apportioned row stores the year as a number.
constexpr double Year = GeneratedYear;
// With twelve months this gives 1,080 vouchers; Generate spreads the ninety of a month over days 1
// to 28.
constexpr int VouchersPerMonth = 90;

// A fixed sequence of numbers (64-bit linear congruential, top bits used),
// the same on every platform, unlike the standard distributions.
class Sequence {
 public:
  // Each call multiplies and adds, wrapping modulo 2^64, and returns the top 31 bits of the state.
  // Every draw in Generate comes from this one sequence in a fixed order, so adding, removing or
  // reordering a single draw changes all later figures and therefore the golden files.
  std::uint32_t Next() {
    m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(m_state >> 33);
  }
  // n must be positive; the result lies in [0, n).
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  // An index into `weights` chosen with those weights.
  std::size_t Weighted(const std::vector<int>& weights) {
    // Example: with weights {3, 1} the total is 4; a pick of 0, 1 or 2 returns 0, and a pick of 3
    // becomes 0 after subtracting 3 and returns 1.
    int total = 0;
    for (int w : weights) total += w;
    int pick = Below(total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (pick < weights[i]) return i;
      pick -= weights[i];
    }
    // Not reached with non-negative weights, since pick is always below their sum.
    return weights.size() - 1;
  }
  // Whole cents from 1.00 to 50,000.00, now and then with odd cents.
  std::int64_t Cents() { return 100 + Below(4999901); }

 private:
  // A fixed seed, so every run starts from the same state.
  std::uint64_t m_state = 20240101;
};

// Amounts stay in integer cents through all arithmetic and become money only as a row is built, so
// sums and splits are exact.
double Money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

const std::vector<GeneratedAccount>& Chart() {
  // Built once. WriteGeneratedBooks gives the accounts codes from 1001 in this order, so
  // reordering the chart renumbers every account.
  static const std::vector<GeneratedAccount> chart = {
      {"库存现金", "真", accounts::AccountKind::Plain, {}},
      {"银行存款", "真", accounts::AccountKind::ThreeColumn, {"工商银行", "建设银行"}},
      {"应收账款", "真", accounts::AccountKind::ThreeColumn, {"华东商贸公司", "北方机电公司", "西南电子公司"}},
      {"原材料", "真", accounts::AccountKind::Plain, {}},
      {"管理费用", "真", accounts::AccountKind::MultiColumn, {"工资", "办公费", "差旅费", "折旧费"}},
      {"销售费用", "真", accounts::AccountKind::MultiColumn, {"广告费", "运输费", "其他"}},
      {"应付账款", "假", accounts::AccountKind::ThreeColumn, {"南方材料公司", "东方包装公司"}},
      {"短期借款", "假", accounts::AccountKind::Plain, {}},
      {"应交税费", "假", accounts::AccountKind::Plain, {}},
      {"主营业务收入", "假", accounts::AccountKind::Plain, {}},
      {"实收资本", "假", accounts::AccountKind::Plain, {}},
  };
  return chart;
}

// Shares of the columns of 管理费用, in percent.
const std::vector<std::int64_t> ExpenseShares = {40, 30, 20, 10};

// Builds the vouchers of the year line by line.
class VoucherWriter {
 public:
  // Holds a reference to the books, which must outlive the writer. Each line is appended to
  // books.lines, and record numbers are taken from its size.
  explicit VoucherWriter(GeneratedBooks& books) : m_books(books) {}

  // Call this before a voucher's lines: it sets the fields that every following line copies and
  // restarts the row count, so rows number from 1 within each voucher.
  void Begin(double month, int number, double day, std::string summary) {
    m_month = month;
    m_number = number;
    m_day = day;
    m_summary = std::move(summary);
    m_row = 0;
  }
  // A plain line.
  void Plain(const std::string& account, std::int64_t debit, std::int64_t credit) {
    Add({Year, m_month, m_day, m_number, account, account, "", Money(debit), Money(credit), Side(account), m_summary,
         ++m_row, "假", false});
  }
  // A three-column head and its sub-line.
  void Detail(const std::string& account, const std::string& detail, std::int64_t debit, std::int64_t credit) {
    // The "真" head and its "假" sub-line carry the same debit and credit, so the voucher still
    // balances when heads are left out of the sum.
    Add({Year, m_month, m_day, m_number, account, account, "", Money(debit), Money(credit), Side(account), m_summary,
         ++m_row, "真", false});
    Add({Year, m_month, m_day, m_number, "", account, detail, Money(debit), Money(credit), Side(account), m_summary,
         ++m_row, "假", true});
  }
  // A multi-column line with its apportioned row.
  void Apportioned(const std::string& account, std::int64_t debit, std::int64_t credit) {
    Add({Year, m_month, m_day, m_number, account, account, "", Money(debit), Money(credit), Side(account), m_summary,
         ++m_row, "真假", false});
    // Example: debit 10001 cents gives 4000, 3000 and 2000 by truncation, and the last column
    // takes the rest, 1001, so the columns always add up to the amount. A refund gives the same
    // parts negated.
    const std::int64_t amount = debit - credit;
    std::vector<double> columns;
    std::int64_t spread = 0;
    for (std::size_t k = 0; k < ExpenseShares.size(); ++k) {
      const std::int64_t part = k + 1 < ExpenseShares.size() ? amount * ExpenseShares[k] / 100 : amount - spread;
      spread += part;
      columns.push_back(Money(part));
    }
    // m_row here is the row number of the head line just added, so the apportioned row points back
    // to its posting line.
    m_apportioned.push_back({{Year, m_month, m_day, m_number, m_summary, Money(debit), Money(credit),
                              0.0, m_row, Side(account)},
                             columns});
    // front() is the 管理费用 entry that WriteGeneratedBooks pushes before calling Generate; these
    // calls depend on it being there.
    m_books.apportioned.front().second.push_back({m_month, columns});
  }
  // A line that names its column in 明细科目, as the documents module posts.
  void Column(const std::string& account, const std::string& column, std::int64_t debit, std::int64_t credit) {
    Add({Year, m_month, m_day, m_number, account, account, column, Money(debit), Money(credit), Side(account),
         m_summary, ++m_row, "假", true});
  }
  // Lines that every computation must pass over.
  void Flagged(const std::string& account, std::int64_t debit, std::int64_t credit) {
    Plain(account, debit, credit);
    // After Plain, lines.size() is the 1-based record number of the line just added.
    m_books.flagged.push_back(static_cast<int>(m_books.lines.size()));
  }
  void FlaggedSubLine(const std::string& account, const std::string& detail, std::int64_t debit,
                      std::int64_t credit) {
    Add({Year, m_month, m_day, m_number, "", account, detail, Money(debit), Money(credit), Side(account), m_summary,
         ++m_row, "假", true});
    m_books.flagged.push_back(static_cast<int>(m_books.lines.size()));
  }
  void Damaged(const std::string& account, std::int64_t debit, std::int64_t credit) {
    Plain(account, debit, credit);
    // Holds a single record number; a second call would replace the first.
    m_books.damaged = static_cast<int>(m_books.lines.size());
  }

  const std::vector<std::pair<std::vector<store::Value>, std::vector<double>>>& ApportionedRows() const {
    return m_apportioned;
  }

 private:
  std::string Side(const std::string& account) const { return m_books.Account(account).side; }
  void Add(PostingLine line) { m_books.lines.push_back(std::move(line)); }

  GeneratedBooks& m_books;
  double m_month = 0, m_day = 0;
  int m_number = 0, m_row = 0;
  std::string m_summary;
  std::vector<std::pair<std::vector<store::Value>, std::vector<double>>> m_apportioned;
};

// The voucher kind, the day, the amount and each choice of bank, partner or column are drawn in a
// fixed order for every voucher.
void Generate(GeneratedBooks& books, VoucherWriter& w) {
  Sequence s;
  const auto& receivable = books.Account("应收账款").details;
  const auto& payable = books.Account("应付账款").details;
  const auto& banks = books.Account("银行存款").details;
  const auto& selling = books.Account("销售费用").details;
  auto bank = [&] { return banks[s.Weighted({3, 1})]; };
  for (int month = 1; month <= 12; ++month) {
    for (int number = 1; number <= VouchersPerMonth; ++number) {
      // Integer division before conversion: voucher 1 falls on day 1, voucher 45 on 1 + 1232/90 =
      // 14, and voucher 90 on 1 + 2492/90 = 28.
      const double day = 1 + (number - 1) * 28 / VouchersPerMonth;
      const std::int64_t cents = s.Cents();
      // The weights sum to 20: a cash withdrawal 5 in 20, a collection 4 in 20, and so on. Index 7
      // falls to the default case, the loans.
      switch (s.Weighted({5, 4, 3, 3, 2, 1, 1, 1})) {
        case 0:
          w.Begin(month, number, day, "提取现金");
          w.Plain("库存现金", cents, 0);
          w.Detail("银行存款", bank(), 0, cents);
          break;
        case 1:
          w.Begin(month, number, day, "收回货款");
          w.Detail("银行存款", bank(), cents, 0);
          w.Detail("应收账款", receivable[s.Weighted({6, 3, 1})], 0, cents);
          break;
        case 2: {
          // Tax is 13 percent, truncated: 10001 cents gives 1300.
          const std::int64_t tax = cents * 13 / 100;
          w.Begin(month, number, day, "购入原材料");
          w.Plain("原材料", cents, 0);
          w.Plain("应交税费", tax, 0);
          w.Detail("应付账款", payable[s.Weighted({2, 1})], 0, cents + tax);
          break;
        }
        case 3: {
          const std::int64_t tax = cents * 13 / 100;
          w.Begin(month, number, day, "销售商品");
          w.Detail("应收账款", receivable[s.Weighted({6, 3, 1})], cents + tax, 0);
          w.Plain("主营业务收入", 0, cents);
          w.Plain("应交税费", 0, tax);
          break;
        }
        case 4:
          if (s.Below(8) == 0) {  // a refund: the expense on its credit side
            w.Begin(month, number, day, "退回费用");
            w.Apportioned("管理费用", 0, cents);
            w.Plain("库存现金", cents, 0);
          } else {
            w.Begin(month, number, day, "报销费用");
            w.Apportioned("管理费用", cents, 0);
            w.Plain("库存现金", 0, cents);
          }
          break;
        case 5:
          w.Begin(month, number, day, "支付销售费用");
          w.Column("销售费用", selling[s.Weighted({2, 2, 1})], cents, 0);
          w.Detail("银行存款", bank(), 0, cents);
          break;
        case 6:
          w.Begin(month, number, day, "支付货款");
          w.Detail("应付账款", payable[s.Weighted({2, 1})], cents, 0);
          w.Detail("银行存款", bank(), 0, cents);
          break;
        default:
          // One voucher in three of this kind is a repayment, the rest are new loans.
          if (s.Below(3) == 0) {
            w.Begin(month, number, day, "归还借款");
            w.Plain("短期借款", cents, 0);
            w.Detail("银行存款", bank(), 0, cents);
          } else {
            w.Begin(month, number, day, "取得借款");
            w.Detail("银行存款", bank(), cents, 0);
            w.Plain("短期借款", 0, cents);
          }
          break;
      }
      // These lines join the voucher just written under its number. They are unbalanced on their
      // own, which only holds as long as every computation skips them.
      if (month == 3 && number == 10) w.Flagged("短期借款", 0, 77777);
      if (month == 11 && number == 30) w.FlaggedSubLine("应收账款", "西南电子公司", 66666, 0);
      if (month == 5 && number == 20) w.Damaged("库存现金", 0, 55555);
    }
    const int last = VouchersPerMonth;
    // An extra voucher after the month's last: 0.10 plus 0.20 against 0.30, which balances only if
    // amounts are summed exactly.
    if (month == 3) {
      w.Begin(month, last + 1, 28, "零星收款");
      w.Plain("库存现金", 10, 0);
      w.Plain("库存现金", 20, 0);
      w.Plain("短期借款", 0, 30);
    }
    if (month == 6) {
      w.Begin(month, last + 1, 28, "收到投资");
      // The largest amount in the books, 999,999,999.99, on a debit and a credit.
      w.Detail("银行存款", "工商银行", 99999999999, 0);
      w.Plain("实收资本", 0, 99999999999);
    }
  }
}

// The opening rows of month 12 of the year before: amounts on the
// account's side, 华东商贸公司 with both.
void Opening(GeneratedBooks& books) {
  struct Row {
    std::string account, detail;
    std::int64_t debit, credit;
  };
  // Debits total 47,500,050 cents, and so do credits, so the opening rows balance.
  const std::vector<Row> rows = {
      {"库存现金", "", 800000, 0},
      {"银行存款", "工商银行", 25000000, 0},
      {"银行存款", "建设银行", 10000000, 0},
      {"应收账款", "华东商贸公司", 5000000, 1000000},
      {"应收账款", "北方机电公司", 2000000, 0},
      {"应收账款", "西南电子公司", 500050, 0},
      {"原材料", "", 4200000, 0},
      {"应付账款", "南方材料公司", 0, 3000000},
      {"应付账款", "东方包装公司", 0, 1500000},
      {"短期借款", "", 0, 10000000},
      {"应交税费", "", 0, 1500000},
      {"实收资本", "", 0, 30500050},
  };
  // Index i holds the cent sums of generalOpening[i]. Summing in cents keeps each general row
  // exactly the sum of its details.
  std::vector<std::pair<std::int64_t, std::int64_t>> generalCents;  // per row of generalOpening
  for (const Row& r : rows) {
    const std::string side = books.Account(r.account).side;
    // Only rows that name a detail add a detail opening row; plain accounts appear only among the
    // general rows.
    if (!r.detail.empty()) {
      const double debit = Money(r.debit), credit = Money(r.credit);
      books.detailOpening.push_back(
          {Year - 1, 12, r.account, r.detail, debit, credit, side, accounts::BalanceOnSide(side, debit, credit), 31});
    }
    auto general = std::find_if(books.generalOpening.begin(), books.generalOpening.end(),
                                [&](const OpeningRow& g) { return g.general == r.account; });
    // The first row of an account creates its general row with zero amounts; later rows of the
    // same account add to it.
    if (general == books.generalOpening.end()) {
      books.generalOpening.push_back({Year - 1, 12, r.account, "", 0, 0, side, 0, 31});
      generalCents.push_back({0, 0});
      general = books.generalOpening.end() - 1;
    }
    // Example: 应收账款 accumulates debits of 5,000,000, 2,000,000 and 500,050 for 7,500,050 cents,
    // and a credit of 1,000,000.
    auto& cents = generalCents[static_cast<std::size_t>(general - books.generalOpening.begin())];
    cents.first += r.debit;
    cents.second += r.credit;
    general->debit = Money(cents.first);
    general->credit = Money(cents.second);
    general->balance = accounts::BalanceOnSide(side, general->debit, general->credit);
  }
}

// A failing ASSERT returns from this helper alone: the rows after it are not written, and the
// caller goes on.
void WriteTable(const std::string& path, const std::vector<store::FieldSpec>& fields, const std::string& password,
                const std::vector<std::vector<store::Value>>& rows) {
  ASSERT_TRUE(store::CreateTable(path, fields, password)) << path;
  store::Table table;
  ASSERT_TRUE(table.Open(path, password)) << table.LastError();
  for (const auto& row : rows) ASSERT_TRUE(table.AddRecord(row)) << table.LastError();
  ASSERT_TRUE(table.Close()) << table.LastError();
}

}  // namespace

// A linear search. An unknown name records a test failure and returns an empty account whose side
// is empty.
const GeneratedAccount& GeneratedBooks::Account(std::string_view name) const {
  for (const auto& a : chart)
    if (a.name == name) return a;
  static const GeneratedAccount none;
  ADD_FAILURE() << "no generated account " << std::string(name);
  return none;
}

// Both flagged and damaged hold 1-based record numbers, taken from lines.size() right after each
// line was added.
bool GeneratedBooks::Skipped(int number) const {
  return number == damaged || std::find(flagged.begin(), flagged.end(), number) != flagged.end();
}

GeneratedBooks WriteGeneratedBooks(const std::string& unitFolder, const std::string& password) {
  GeneratedBooks books;
  books.chart = Chart();
  // Must come before Generate, whose Apportioned lines append to this entry.
  books.apportioned.push_back({"管理费用", {}});
  VoucherWriter writer(books);
  Generate(books, writer);
  Opening(books);

  EXPECT_TRUE(fs::CreateFolder(unitFolder));
  std::vector<std::vector<store::Value>> generals, details, columns;
  // Codes run from 1001 upward, one per chart account in chart order.
  int code = 1001;
  for (const auto& a : books.chart) {
    generals.push_back({a.name, a.side, "", store::Value(), text::IntToText(code++), accounts::AccountKindValue(a.kind)});
    for (const auto& d : a.details) {
      // Detail accounts of three-column accounts go to the detail table; every other listed name
      // goes to the column table. Only the multi-column accounts list any, since plain accounts
      // have none.
      if (a.kind == accounts::AccountKind::ThreeColumn) details.push_back({"", "", a.name, d, store::Value(), a.side});
      else columns.push_back({"", "", a.name, d, a.side});
    }
  }
  const PostingBooks posting(unitFolder, password);
  WriteTable(posting.UnitPath(accounts::GeneralAccountTableName), accounts::GeneralAccountFields(), password, generals);
  WriteTable(posting.UnitPath(accounts::DetailAccountTableName), accounts::DetailAccountFields(), password, details);
  WriteTable(posting.UnitPath(accounts::ColumnAccountTableName), accounts::ColumnAccountFields(), password, columns);

  // The lines flagged first, then the one damaged (a damaged record cannot
  // be flagged afterwards).
  posting.WritePostings(books.lines, books.flagged);
  posting.DamageRecord("pz.edb", books.damaged);

  // An opening row flagged as deleted, and a row of another month: neither
  // is an opening balance.
  std::vector<OpeningRow> general = books.generalOpening;
  // Inserted at index 1, this row becomes record 2, the record number passed as flagged below.
  general.insert(general.begin() + 1, {Year - 1, 12, "库存现金", "", 99900, 0, "真", 99900, 31});
  // A month-11 row, which an opening-balance read of month 12 must skip.
  general.push_back({Year - 1, 11, "库存现金", "", 123, 0, "真", 123, 30});
  posting.WriteOpeningRows(general, false, {2});
  posting.WriteOpeningRows(books.detailOpening, true);

  std::vector<std::vector<store::Value>> apportioned;
  // Each row is the fixed values followed by the four column amounts, in the order the writer made
  // them.
  for (const auto& [fixed, amounts] : writer.ApportionedRows()) {
    apportioned.push_back(fixed);
    for (double a : amounts) apportioned.back().push_back(a);
  }
  // A flagged row of April among them: 888.88 spread over the columns.
  const auto april = std::find_if(apportioned.begin(), apportioned.end(),
                                  [](const auto& row) { return row[1].AsNumber() == 4; });
  // The inserted row takes the place of the first April row, so its record number is that row's
  // index plus 1.
  const int flaggedRow = static_cast<int>(april - apportioned.begin()) + 1;
  // 888.88 split by 40/30/20/10 with rounding gives 355.55, 266.66, 177.78 and 88.89, which add up
  // to exactly 888.88.
  apportioned.insert(april, {Year, 4.0, 1.0, 0, "作废", 888.88, 0.0, 0.0, 1, "真", 355.55, 266.66, 177.78, 88.89});
  for (const auto& a : books.chart) {
    if (a.kind != accounts::AccountKind::MultiColumn) continue;
    // value() throws if no table name can be formed for the account.
    const std::string path = posting.UnitPath(accounts::AccountTableName(a.name, accounts::ApportionedTableSuffix).value());
    // Only 管理费用 gets apportioned rows. The 销售费用 table is written empty, because its lines name
    // their column in 明细科目.
    const bool spread = a.name == "管理费用";
    WriteTable(path, accounts::ApportionedLineFields(a.details), password,
               spread ? apportioned : std::vector<std::vector<store::Value>>{});
    if (!spread) continue;
    store::Table table;
    // The row is flagged after the table is written, by reopening the table at flaggedRow.
    EXPECT_TRUE(table.Open(path, password) && table.GoTo(flaggedRow) && table.MarkDeleted() && table.Close());
  }
  return books;
}

}  // namespace yj::testing
