// Deterministic voucher lines (see voucher_rows.h).
#include "bench/voucher_rows.h"

#include <array>
#include <string_view>

namespace yj::bench {
namespace {

struct Account {
  const char* code;
  const char* detail;
};

// General accounts with a detail account each; 1002 comes up about one line
// in eight.
constexpr std::array<Account, 16> Accounts = {{
    {"1001", "库存现金"},
    {"1002", "工商银行城西支行"},
    {"1122", "应收账款－华兴商贸有限公司"},
    {"1403", "原材料－钢材"},
    {"1601", "固定资产－办公设备"},
    {"2202", "应付账款－东方物资公司"},
    {"2211", "应付职工薪酬－工资"},
    {"2221", "应交税费－应交增值税"},
    {"5001", "生产成本－基本生产"},
    {"1002", "建设银行开发区支行"},
    {"6001", "主营业务收入"},
    {"6401", "主营业务成本"},
    {"6602", "管理费用－办公费"},
    {"6603", "财务费用－手续费"},
    {"6602", "管理费用－差旅费"},
    {"6711", "营业外支出"},
}};

constexpr std::array<const char*, 20> Phrases = {
    "支付办公用品费", "收到货款",       "计提本月工资",   "报销差旅费",   "购入原材料",
    "销售商品",       "缴纳增值税",     "提取备用金",     "结转销售成本", "支付水电费",
    "支付银行手续费", "收回前欠货款",   "支付前欠货款",   "计提折旧",     "发放工资",
    "购入办公设备",   "预付下季度房租", "收到投资款",     "支付广告费",   "报销业务招待费",
};

constexpr std::array<const char*, 12> Partners = {
    "华兴商贸", "东方物资", "恒远科技", "金桥建材", "新民印务", "天成电器",
    "华北钢铁", "顺达物流", "长江纸业", "瑞丰食品", "明光照明", "海通贸易",
};

constexpr std::array<const char*, 3> Makers = {"王明", "刘芳", "陈静"};

}  // namespace

// A total below 1 is raised to 1, since Next() divides by m_total to place rows in months. Equal
// seeds give equal rows, and the fields set here stay the same on every row.
VoucherRowMaker::VoucherRowMaker(std::int64_t total, std::uint64_t seed)
    : m_total(total < 1 ? 1 : total), m_seed(seed), m_state(seed) {
  m_row.year = 2024;
  m_row.color = "假";
  m_row.supervisor = "赵主管";
  m_row.cashier = "孙出纳";
  m_row.reviewer = "周审核";
}

std::uint64_t VoucherRowMaker::Random() {
  // splitmix64: fast, and the same sequence on every machine.
  std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Numbering restarts at 1 whenever the month differs from the last voucher's. Every Random() call
// here draws from the same stream as the lines, so the order of the draws must stay as it is for a
// seed to keep its rows.
void VoucherRowMaker::StartVoucher(int month) {
  if (month != m_month) {
    m_month = month;
    m_number = 0;
  }
  ++m_number;
  // Two to five lines: all but the last are debits, and the last is the balancing credit.
  m_lines = 2 + static_cast<int>(Random() % 4);
  m_debitCents = 0;
  m_summary = std::string(Phrases[Random() % Phrases.size()]) + "（" + Partners[Random() % Partners.size()] + "）";
  m_row.month = month;
  m_row.number = m_number;
  m_row.line = 0;
  m_row.attachments = static_cast<int>(Random() % 5);
  m_row.maker = Makers[Random() % Makers.size()];
  // About one voucher in five gets a source number: number 7 gives SK2024100007. The others get an
  // empty one.
  m_row.sourceNumber = Random() % 5 == 0 ? "SK2024" + std::to_string(100000 + m_number) : std::string();
}

const VoucherRow& VoucherRowMaker::Next() {
  // Past the last row the maker replaces itself with a fresh one of the same total and seed, so
  // the rows repeat from the first.
  if (m_index == m_total) {
    *this = VoucherRowMaker(m_total, m_seed);
  }
  // Rows are spread over the twelve months by position. With 24 rows, indexes 0 and 1 fall in
  // month 1, and 2 and 3 in month 2. A finished voucher or a new month starts a new voucher.
  const int month = 1 + static_cast<int>(m_index * 12 / m_total);
  if (m_row.line == m_lines || month != m_month) StartVoucher(month);
  ++m_index;
  ++m_row.line;
  const std::int64_t monthStart = (static_cast<std::int64_t>(month) - 1) * m_total / 12;
  const std::int64_t monthRows = month * m_total / 12 - monthStart;
  // The day comes from the row's place in its month. With 24 rows, month 1 has monthRows 2, so its
  // two rows get days 1 and 15.
  m_row.day = 1 + static_cast<double>((m_index - 1 - monthStart) * 28 / (monthRows > 0 ? monthRows : 1));

  const Account& account = Accounts[Random() % Accounts.size()];
  m_row.account = account.code;
  m_row.subAccount = account.code;
  m_row.detailAccount = account.detail;
  m_row.summary = m_summary;
  // Debits are whole cents from 1.00 to 50,000.99, summed into m_debitCents. The last line credits
  // that sum, so the voucher balances.
  if (m_row.line < m_lines) {
    const std::int64_t cents = 100 + static_cast<std::int64_t>(Random() % 5'000'000);
    m_debitCents += cents;
    m_row.debit = static_cast<double>(cents) / 100;
    m_row.credit = 0;
    m_row.direction = "真";
  } else {
    m_row.debit = 0;
    m_row.credit = static_cast<double>(m_debitCents) / 100;
    m_row.direction = "假";
  }
  return m_row;
}

// The variant comes from `pick` modulo the variant count, and the detail number from pick >> 16.
// With pick 40, 15 variants and 10 details, 1002 becomes 1002-10, and the detail gains 10-0.
void SpreadAccounts(VoucherRow& row, int variantsPerAccount, int detailsPerAccount, std::uint64_t pick) {
  const std::string variant = std::to_string(pick % static_cast<std::uint64_t>(variantsPerAccount));
  row.account += "-" + variant;
  row.subAccount = row.account;
  row.detailAccount += variant + "-" + std::to_string((pick >> 16) % static_cast<std::uint64_t>(detailsPerAccount));
}

}  // namespace yj::bench
