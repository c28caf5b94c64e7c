// The sample books of unit 1001 and the sample wage table.
#include "samplebooks/sample_books.h"

#include <map>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "accounts/default_chart.h"
#include "ledgers/ledger_tables.h"
#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "samplebooks/table_writer.h"
#include "shell/session/default_operator.h"
#include "platform/text/delimited_text.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {

namespace {

using store::Value;

// This order sets the column order everywhere it is used: the column account rows, the apportioned
// table's fields, each apportioned row's amounts and the shares array, which is matched to it by
// index.
const std::vector<std::string> ExpenseColumns = {"工资", "办公费", "差旅费", "折旧费", "其他"};

// The chart of the sample unit: the default chart, with 管理费用 kept as a
// multi-column account over ExpenseColumns.
std::vector<accounts::GeneralAccountEntry> SampleChart() {
  // Parsed fresh on every call. Only the account named SampleMultiColumnAccount changes kind;
  // every other account keeps the kind the default chart gives it.
  auto chart = accounts::ParseGeneralAccountEntries(accounts::DefaultGeneralAccountsText());
  for (auto& account : chart) {
    if (account.name == SampleMultiColumnAccount) account.kind = accounts::AccountKind::MultiColumn;
  }
  return chart;
}

// Linear search by name. A name not in the chart yields a shared default-constructed entry instead
// of failing, so callers then read its empty fields.
const accounts::GeneralAccountEntry& ChartAccount(const std::vector<accounts::GeneralAccountEntry>& chart,
                                                  std::string_view name) {
  for (const auto& account : chart) {
    if (account.name == name) return account;
  }
  // Function-local static, so the returned reference stays valid after the call.
  static const accounts::GeneralAccountEntry none;
  return none;
}

// A posting of a sample voucher: an account (with a detail account or, for
// the multi-column account, a column) and its amounts.
struct Posting {
  // Together with detail: for a three-column account, detail becomes the sub-line's detail
  // account; for the multi-column account it names the column. It is not read for other kinds.
  std::string_view account;
  std::string_view detail;
  double debit = 0;
  double credit = 0;
};

// The number and the day place the voucher within SampleMonth of SampleYear.
struct SampleVoucher {
  int number;
  int day;
  std::string_view summary;
  std::vector<Posting> postings;
};

const std::vector<SampleVoucher>& SampleVouchers() {
  // Built once, on the first call. Every voucher balances, for example voucher 3: 20000 + 3400
  // debit = 23400 credit.
  static const std::vector<SampleVoucher> vouchers = {
      {1, 3, "提取现金", {{"现金", "", 5000, 0}, {"银行存款", "工商银行", 0, 5000}}},
      {2, 5, "收到华东商贸公司货款", {{"银行存款", "工商银行", 30000, 0}, {"应收账款", "华东商贸公司", 0, 30000}}},
      {3,
       8,
       "购入原材料",
       {{"原材料", "", 20000, 0}, {"应交税费", "", 3400, 0}, {"应付账款", "南方材料公司", 0, 23400}}},
      {4,
       12,
       "销售商品",
       {{"应收账款", "北方机电公司", 58500, 0}, {"主营业务收入", "", 0, 50000}, {"应交税费", "", 0, 8500}}},
      {5, 15, "结转销售成本", {{"主营业务成本", "", 35000, 0}, {"库存商品", "", 0, 35000}}},
      {6, 20, "支付办公费", {{"管理费用", "办公费", 1200, 0}, {"现金", "", 0, 1200}}},
      {7, 25, "计提折旧", {{"管理费用", "折旧费", 3000, 0}, {"累计折旧", "", 0, 3000}}},
      {8, 28, "报销差旅费", {{"管理费用", "差旅费", 1800, 0}, {"现金", "", 0, 1800}}},
  };
  return vouchers;
}

// Opening balances (last December of the sample year): account, detail
// account, amount on the account's side.
struct OpeningBalance {
  // The amount sits on the account's own side: WriteSampleBooks puts it in debit when the chart
  // direction is DebitSide, otherwise in credit.
  std::string_view account;
  std::string_view detail;
  double amount;
};

const std::vector<OpeningBalance>& OpeningBalances() {
  // Accounts listed more than once are summed into one general balance; for example, 银行存款 gives
  // 250000 + 100000 = 350000.
  static const std::vector<OpeningBalance> balances = {
      {"现金", "", 8000},
      {"银行存款", "工商银行", 250000},
      {"银行存款", "建设银行", 100000},
      {"应收账款", "华东商贸公司", 40000},
      {"应收账款", "北方机电公司", 20000},
      {"原材料", "", 42000},
      {"库存商品", "", 80000},
      {"固定资产", "", 500000},
      {"累计折旧", "", 60000},
      {"短期借款", "", 100000},
      {"应付账款", "南方材料公司", 30000},
      {"应付账款", "东方包装公司", 15000},
      {"应交税费", "", 15000},
      {"实收资本", "", 800000},
      {"利润分配", "", 20000},
  };
  return balances;
}

std::string Path(std::string_view folder, std::string_view name) { return fs::JoinPath(folder, name); }

// Positional record whose order must follow VoucherLineFields. The year and month are always
// SampleYear and SampleMonth; the blanks and constants fill the fields the sample lines do not
// set.
std::vector<Value> VoucherRecord(const SampleVoucherLine& line, const std::string& preparer) {
  return {SampleYear,
          SampleMonth,
          line.day,
          line.number,
          line.row,
          line.color,
          line.summary,
          line.generalAccount,
          line.postingAccount,
          line.detailAccount,
          line.debit,
          line.credit,
          line.direction,
          Value(),
          Value(),
          1,
          "",
          "",
          "",
          preparer,
          Value(),
          "",
          "",
          "",
          line.madeBySystem};
}

// The account summary 汇1号 over all sample vouchers: one row per general
// account named on a line, in order of first occurrence, with its totals.
TableRows SummaryRows(const std::vector<SampleVoucherLine>& lines, const std::string& preparer) {
  // The vector keeps first-occurrence order, because the maps iterate in key order.
  std::vector<std::string> order;
  std::map<std::string, std::pair<double, double>> totals;
  std::map<std::string, std::string> directions;
  // Starting at 31 and 1 lets the first counted line replace both days. With no counted lines, no
  // rows are produced at all.
  int firstDay = 31, lastDay = 1, lastNumber = 0;
  for (const auto& line : lines) {
    // Three-column sub-lines have an empty general account. Skipping them counts each posting
    // once, through its head line, which carries the same amounts.
    if (line.generalAccount.empty()) continue;
    if (!totals.count(line.generalAccount)) {
      order.push_back(line.generalAccount);
      // Each account's direction is taken from its first line.
      directions[line.generalAccount] = line.direction;
    }
    totals[line.generalAccount].first += line.debit;
    totals[line.generalAccount].second += line.credit;
    firstDay = std::min(firstDay, line.day);
    lastDay = std::max(lastDay, line.day);
    lastNumber = std::max(lastNumber, line.number);
  }
  // For the sample vouchers this gives "1&8&3&28 &&&&" followed by the preparer: numbers 1 to 8,
  // days 3 to 28. The last day carries a trailing space.
  const std::string summary = text::JoinTextArray({"1", text::IntToText(lastNumber), text::IntToText(firstDay),
                                                    text::IntToText(lastDay) + " ", "", "", "", preparer},
                                                   "&");
  TableRows rows;
  for (const auto& account : order) {
    const auto [debit, credit] = totals[account];
    // An account whose debit and credit totals are both zero gets no row.
    if (text::IsZeroAmount(debit) && text::IsZeroAmount(credit)) continue;
    // Every row is dated on the last day and shares the one summary text.
    rows.push_back({SampleYear, SampleMonth, lastDay, 1, summary, account, debit, credit, directions[account]});
  }
  return rows;
}

}  // namespace

std::vector<SampleVoucherLine> SampleVoucherLines() {
  const auto chart = SampleChart();
  std::vector<SampleVoucherLine> lines;
  for (const auto& voucher : SampleVouchers()) {
    int row = 0;
    for (const auto& posting : voucher.postings) {
      const auto& account = ChartAccount(chart, posting.account);
      SampleVoucherLine line;
      line.number = voucher.number;
      line.day = voucher.day;
      line.summary = std::string(voucher.summary);
      line.generalAccount = std::string(posting.account);
      line.postingAccount = std::string(posting.account);
      line.debit = posting.debit;
      line.credit = posting.credit;
      // The direction comes from the chart entry, not from the posting.
      line.direction = account.direction;
      line.row = ++row;
      // The head line is pushed first. The sub-line then reuses the same amounts, with the general
      // account cleared (so SummaryRows skips it), the detail set and madeBySystem marked.
      if (account.kind == accounts::AccountKind::ThreeColumn) {
        // The head carries the sum of its sub-lines; the sub-line the detail.
        line.color = "真";
        lines.push_back(line);
        line.row = ++row;
        line.color = "假";
        line.generalAccount.clear();
        line.detailAccount = std::string(posting.detail);
        line.madeBySystem = true;
      } else if (account.kind == accounts::AccountKind::MultiColumn) {
        // The "真假" colour is what WriteSampleBooks tests to pick out lines for the apportioned
        // table.
        line.color = "真假";
        line.detailAccount = std::string(posting.detail);
      } else {
        // Any other kind is a single line coloured "假".
        line.color = "假";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// All rows are built in memory first; the tables are then written in outputs order. A failure
// stops the writing, and tables already written stay in the folder.
shell::Outcome WriteSampleBooks(std::string_view unitFolder, const std::string& password) {
  if (!fs::CreateFolder(unitFolder))
    return shell::Outcome::Failure("不能建立目录：" + fs::ShownPath(unitFolder), shell::ErrorIcon);
  const auto chart = SampleChart();
  const auto lines = SampleVoucherLines();
  const std::string preparer = shell::DefaultOperatorName();

  TableRows generals, details, columns, balances, detailBalances, vouchers, apportioned, partners, schemes;
  // Positional rows whose order must follow GeneralAccountFields.
  for (const auto& a : chart) generals.push_back({a.name, a.direction, a.shortcut, Value(), a.number, accounts::AccountKindValue(a.kind)});
  for (const auto& d : accounts::ParseDetailAccountEntries(accounts::DefaultDetailAccountsText()))
    details.push_back({Value(), Value(), d.account, d.detail, Value(), d.direction});
  // One column row per expense column under the multi-column account, all marked "真".
  for (const auto& column : ExpenseColumns)
    columns.push_back({Value(), Value(), std::string(SampleMultiColumnAccount), column, "真"});

  // Opening balances: general rows sum their detail rows.
  std::vector<std::string> order;
  std::map<std::string, double> generalAmounts;
  for (const auto& b : OpeningBalances()) {
    const std::string direction = ChartAccount(chart, b.account).direction;
    // The chart direction chooses the side, and BalanceOnSide derives the balance from the two
    // amounts. Every balance row is dated on the 31st of December of the year before SampleYear.
    const double debit = direction == accounts::DebitSide ? b.amount : 0;
    const double credit = direction == accounts::DebitSide ? 0 : b.amount;
    // Only entries with a detail account get a detail balance row, but every entry adds to its
    // general account's total.
    if (!b.detail.empty())
      detailBalances.push_back({SampleYear - 1, 12, b.account, b.detail, debit, credit,
                                accounts::BalanceOnSide(direction, debit, credit), direction, 31});
    // General balance rows follow the order in which accounts first appear in OpeningBalances.
    if (!generalAmounts.count(std::string(b.account))) order.emplace_back(b.account);
    generalAmounts[std::string(b.account)] += b.amount;
  }
  for (const auto& name : order) {
    const std::string direction = ChartAccount(chart, name).direction;
    const double amount = generalAmounts[name];
    const double debit = direction == accounts::DebitSide ? amount : 0;
    const double credit = direction == accounts::DebitSide ? 0 : amount;
    balances.push_back(
        {SampleYear - 1, 12, name, debit, credit, accounts::BalanceOnSide(direction, debit, credit), direction, 31});
  }

  for (const auto& line : lines) {
    if (line.color == "真假") {
      // A multi-column line names its column only in its apportioned row;
      // its 明细科目 in pz.edb stays empty, or the ledger would count it twice.
      SampleVoucherLine posted = line;
      posted.detailAccount.clear();
      vouchers.push_back(VoucherRecord(posted, preparer));
    } else {
      vouchers.push_back(VoucherRecord(line, preparer));
    }
    // Only the named column gets debit minus credit. For example, voucher 6's 办公费 line gives the
    // column amounts 0, 1200, 0, 0, 0.
    if (line.color == "真假") {
      std::vector<Value> record = {SampleYear, SampleMonth, line.day, line.number, line.summary,
                                   line.debit, line.credit, 0.0,      line.row,    line.direction};
      for (const auto& column : ExpenseColumns)
        record.push_back(column == line.detailAccount ? line.debit - line.credit : 0.0);
      apportioned.push_back(std::move(record));
    }
  }

  // Each partner row sits under 应收账款 or 应付账款 and uses the same names as the detail accounts in the
  // balances and vouchers.
  partners = {
      {"应收账款", "K001", "华东商贸公司", "上海市浦东新区张江路88号", "021-58880001", "周明", "021-58880002",
       "13900000001", "工商银行上海张江支行", "1001200300400501", "", ""},
      {"应收账款", "K002", "北方机电公司", "天津市河西区友谊路16号", "022-23330001", "孙强", "022-23330002",
       "13900000002", "建设银行天津河西支行", "1200300400500602", "", ""},
      {"应付账款", "G001", "南方材料公司", "广州市天河区体育西路9号", "020-38880001", "林芳", "020-38880002",
       "13900000003", "工商银行广州天河支行", "3602000100200703", "", ""},
      {"应付账款", "G002", "东方包装公司", "杭州市西湖区文三路120号", "0571-88880001", "王磊", "0571-88880002",
       "13900000004", "农业银行杭州西湖支行", "1903300400500804", "", ""},
  };
  // Matched to ExpenseColumns by index; the shares sum to 100.
  const double shares[] = {40, 20, 20, 10, 10};
  for (std::size_t i = 0; i < ExpenseColumns.size(); ++i)
    schemes.push_back({std::string(SampleMultiColumnAccount), "常用比例", ExpenseColumns[i], shares[i]});

  struct Output {
    std::string name;
    std::vector<store::FieldSpec> fields;
    const TableRows* rows;
  };
  // Gives an empty table for the template and work tables.
  const TableRows none;
  // The summary entry's null rows pointer stands for the rows SummaryRows computes below.
  const std::vector<Output> outputs = {
      {std::string(accounts::GeneralAccountTableName), accounts::GeneralAccountFields(), &generals},
      {std::string(accounts::DetailAccountTableName), accounts::DetailAccountFields(), &details},
      {std::string(accounts::ColumnAccountTableName), accounts::ColumnAccountFields(), &columns},
      {std::string(accounts::GeneralBalanceTableName), accounts::GeneralBalanceFields(), &balances},
      {std::string(accounts::DetailBalanceTableName), accounts::DetailBalanceFields(), &detailBalances},
      {std::string(accounts::PartnerTableName), accounts::PartnerFields(), &partners},
      {std::string(vouchers::VoucherTableName), vouchers::VoucherLineFields(), &vouchers},
      {std::string(ledgers::SummaryTableName), ledgers::SummaryEntryFields(), nullptr},
      {std::string(ledgers::AllocationSchemeTableName), ledgers::AllocationSchemeFields(), &schemes},
      {std::string(ledgers::AllocationTemplateTableName), ledgers::AllocationSchemeFields(), &none},
      {std::string(ledgers::BalanceWorkTableName), ledgers::BalanceWorkFields(), &none},
      {accounts::AccountTableName(SampleMultiColumnAccount, accounts::ApportionedTableSuffix).value(),
       accounts::ApportionedLineFields(ExpenseColumns),
       &apportioned},
      {accounts::AccountTableName(SampleMultiColumnAccount, accounts::ApportionedTemplateSuffix).value(),
       accounts::ApportionedLineFields(ExpenseColumns),
       &none},
  };
  const TableRows summary = SummaryRows(lines, preparer);
  for (const auto& output : outputs) {
    // A null pointer selects the summary rows; every other entry writes the rows it points to.
    const TableRows& rows = output.rows != nullptr ? *output.rows : summary;
    if (shell::Outcome done = WriteTable(Path(unitFolder, output.name), output.fields, password, rows); !done)
      return done;
  }
  return shell::Outcome::Success();
}

// Writes the wage set row first and then one month's wage table row. A failure on the set skips
// the wage table.
shell::Outcome WriteSamplePayroll(std::string_view payrollFolder, const std::string& password) {
  if (!fs::CreateFolder(payrollFolder))
    return shell::Outcome::Failure("不能建立目录：" + std::string(payrollFolder), shell::ErrorIcon);
  struct Employee {
    std::string_view name;
    std::string_view number;
    std::vector<double> earnings;
    std::vector<double> deductions;
  };
  const std::vector<std::string> earningItems = {"基本工资", "岗位工资", "奖金"};
  const std::vector<std::string> deductionItems = {"养老保险", "个人所得税"};
  const std::vector<Employee> employees = {{"张伟", "10000", {3000, 800, 500}, {300, 45}},
                                           {"李娜", "10001", {2800, 600, 400}, {280, 30}},
                                           {"王芳", "10002", {2500, 500, 300}, {250, 10}}};

  std::vector<std::string> names, numbers, rows;
  // One slot for each earning item and each deduction item, plus a last slot for the net pay.
  std::vector<double> columnTotals(earningItems.size() + deductionItems.size() + 1, 0.0);
  for (const auto& e : employees) {
    names.emplace_back(e.name);
    numbers.emplace_back(e.number);
    std::vector<std::string> cells;
    // Net pay is earnings minus deductions; for the first employee, 3000 + 800 + 500 − 300 − 45 =
    // 3955.
    double net = 0;
    std::size_t column = 0;
    for (double v : e.earnings) {
      cells.push_back(text::NumberToText(v));
      columnTotals[column++] += v;
      net += v;
    }
    for (double v : e.deductions) {
      cells.push_back(text::NumberToText(v));
      columnTotals[column++] += v;
      net -= v;
    }
    cells.push_back(text::NumberToText(net));
    columnTotals[column] += net;
    // Cells are joined with '!'. The rows are joined later with '&', and the totals row is
    // appended last.
    rows.push_back(text::JoinTextArray(cells, "!"));
  }
  std::vector<std::string> totalCells;
  for (double v : columnTotals) totalCells.push_back(text::NumberToText(v));
  rows.push_back(text::JoinTextArray(totalCells, "!"));
  double earned = 0, deducted = 0;
  // The net slot is left out of both sums: earned comes to 11400 and deducted to 915 for the
  // sample employees.
  for (std::size_t i = 0; i < earningItems.size(); ++i) earned += columnTotals[i];
  for (std::size_t i = 0; i < deductionItems.size(); ++i) deducted += columnTotals[earningItems.size() + i];

  const std::string setName = "管理人员";
  const std::string earningText = text::JoinTextArray(earningItems, "!");
  const std::string deductionText = text::JoinTextArray(deductionItems, "!");
  // The last two cells are the names of the sample multi-column account and one of ExpenseColumns.
  const TableRows sets = {{setName, text::JoinTextArray(names, "!"), earningText, deductionText,
                           text::JoinTextArray(numbers, "!"), "管理费用", "工资"}};
  // Carries the month's rows, a layout text of names then items separated by '&', the number of
  // earning items, and the earned and deducted totals.
  const TableRows tables = {{setName, text::IntToText(SampleYear), text::IntToText(SampleMonth),
                             text::JoinTextArray(rows, "&"),
                             text::JoinTextArray(names, "!") + "&" + earningText + "!" + deductionText,
                             text::IntToText(static_cast<int>(earningItems.size())), text::NumberToText(earned),
                             text::NumberToText(deducted)}};
  if (shell::Outcome done =
          WriteTable(Path(payrollFolder, payroll::WageSetTableName), payroll::WageSetFields(), password, sets);
      !done)
    return done;
  return WriteTable(Path(payrollFolder, payroll::WageTableName), payroll::WageTableFields(), password, tables);
}

}  // namespace yj::maintenance
