// report_bench: a designed report of 200 account cells with row and column
// calculations, evaluated over a year's voucher lines (the source 凭证),
// against one plain scan of the same pz.edb in the same run.
//
// Data, built once per size (1,000,000 lines by default) in a temporary
// folder with the shared voucher-row maker: pz.edb in the clear and the same
// lines enciphered with the database password; the lines of 应收账款 and
// 应付账款 are three-column heads followed by a sub-line (empty 总账科目,
// the account in 核算科目, a detail in 明细科目); bb.edb and mxbb.edb hold the
// previous year's month-12 rows (two for every detail, so 本年累计 and
// 上年结转 differ).
//
// The grid: one row per account (ten general accounts and one detail
// account), one column per period, side and direction (18 columns), two
// cells of several terms, a row calculation writing two more columns and a
// total row of column calculations. Before timing, every account cell of the
// evaluated grid is checked against a term-by-term reading with the store's
// Sum and FindFirst.
//
// Works, each "<work>/<lines>/<variant>" (variant store or store_enciphered):
//   Scan        the store summing 借方金额 over every record
//   Evaluate    EvaluateReport over the grid
//   EvaluateRef its reference: one scan in parts of pz.edb reading the fields
//               the report's figures read from every record
//               (bench/scan_reference.h); goal: Evaluate at most 2 × it
//
// Usage: report_bench [benchmark flags] [--sizes=1000000] [--dir=FOLDER]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/run_times.h"
#include "bench/scan_reference.h"
#include "accounts/account_tables.h"
#include "bench/voucher_rows.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"
#include "reports/report_evaluation.h"
#include "shell/session/password_material.h"
#include "shell/books/table_access.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

constexpr const char* ThreeColumnOne = "1122";
constexpr const char* ThreeColumnTwo = "2202";
const char* Periods[] = {"本月合计", "本年累计", "上年结转"};
const char* Sides[] = {"借方", "贷方", "余额"};
const char* Flags[] = {"1", "2"};

struct SizeData {
  std::int64_t lines = 0;
  std::string folder, cipherFolder;
  std::vector<std::string> accounts;  // the ten busiest general accounts
  std::string detail;                 // a detail of ThreeColumnOne
  grid::GridContent design;
  int accountCells = 0;
};

shell::PasswordMaterial g_material;
std::vector<SizeData> g_sizes;

std::string SideOf(const std::string& code) {
  return code[0] == '2' || code == "6001" ? std::string(accounts::CreditSide) : std::string(accounts::DebitSide);
}

std::vector<store::Value> LineValues(const VoucherRow& r, const std::string& general, const std::string& posting,
                                     const std::string& detail, const std::string& side) {
  return {r.year,    r.month,  r.day,    r.number, r.line,       r.color,         r.summary,
          general,   posting,  detail,   r.debit,  r.credit,     side,            r.spareOne,
          r.spareTwo, r.attachments, r.supervisor, r.cashier, r.reviewer, r.maker, r.balance,
          r.reconciliation, r.sourceNumber, r.payrollAccount, r.autoMade};
}

bool BuildSize(SizeData& data, const std::string& root) {
  const std::string password = shell::DecipherPassword(g_material.DatabasePassword());
  data.folder = root + "/plain" + std::to_string(data.lines);
  data.cipherFolder = root + "/cipher" + std::to_string(data.lines);
  for (const std::string& folder : {data.folder, data.cipherFolder}) {
    const std::string key = folder == data.cipherFolder ? password : std::string();
    fs::CreateFolder(folder);
    if (!store::CreateTable(folder + "/pz.edb", vouchers::VoucherLineFields(), key)) return false;
    store::Table pz;
    if (!pz.Open(folder + "/pz.edb", key)) return false;
    VoucherRowMaker maker(data.lines);
    std::map<std::string, std::int64_t> counts;
    std::set<std::string> details;
    for (std::int64_t i = 0; i < data.lines;) {
      const VoucherRow& r = maker.Next();
      const std::string side = SideOf(r.account);
      ++counts[r.account];
      if ((r.account == ThreeColumnOne || r.account == ThreeColumnTwo) && i + 1 < data.lines) {
        const std::string detail = std::string(r.detailAccount) + std::to_string(r.number % 7);
        if (r.account == ThreeColumnOne) details.insert(detail);
        if (!pz.AddRecord(LineValues(r, r.account, r.account, "", side)) ||
            !pz.AddRecord(LineValues(r, "", r.account, detail, side)))
          return false;
        i += 2;
      } else {
        if (!pz.AddRecord(LineValues(r, r.account, r.account, "", side))) return false;
        ++i;
      }
    }
    if (!pz.Close()) return false;
    std::vector<std::pair<std::int64_t, std::string>> byCount;
    for (const auto& [account, count] : counts) byCount.push_back({count, account});
    std::sort(byCount.rbegin(), byCount.rend());
    data.accounts.clear();
    for (std::size_t k = 0; k < byCount.size() && k < 10; ++k) data.accounts.push_back(byCount[k].second);
    data.detail = details.empty() ? std::string() : *details.begin();

    if (!store::CreateTable(folder + "/bb.edb", accounts::GeneralBalanceFields(), key) ||
        !store::CreateTable(folder + "/mxbb.edb", accounts::DetailBalanceFields(), key))
      return false;
    store::Table bb, mxbb;
    if (!bb.Open(folder + "/bb.edb", key) || !mxbb.Open(folder + "/mxbb.edb", key)) return false;
    for (const auto& [account, count] : counts) {
      const double amount = 1000.0 + static_cast<double>(count % 1000);
      if (!bb.AddRecord({2023.0, 12.0, account, amount, 0.25, amount, SideOf(account), 31.0})) return false;
    }
    for (const std::string& detail : details)
      for (int k = 0; k < 2; ++k)
        if (!mxbb.AddRecord({2023.0, 12.0, std::string(ThreeColumnOne), detail, 100.0 + k, 0.5, 100.0 + k, "真", 31.0}))
          return false;
    if (!bb.Close() || !mxbb.Close()) return false;
  }

  // The design.
  grid::GridModel g;
  const int rows = static_cast<int>(data.accounts.size()) + 1;  // + the detail row
  g.SetColumns(1 + 1 + 18 + 2);
  g.SetRows(1 + rows + 2);
  g.SetFixedRows(1);
  g.SetFixedColumns(1);
  for (int r = 1; r <= rows; ++r) {
    const bool detailRow = r == rows;
    const std::string general = detailRow ? ThreeColumnOne : data.accounts[std::size_t(r - 1)];
    const std::string detail = detailRow ? data.detail : "";
    g.SetCellText(r, 1, general + detail);
    int c = 2;
    for (const char* period : Periods)
      for (const char* side : Sides)
        for (const char* flag : Flags) {
          g.SetCellText(r, c++, "2|" + general + "*" + detail + "*+*" + period + "*" + side + "*" + flag);
          ++data.accountCells;
        }
  }
  // Two cells of several terms.
  const std::string a = data.accounts[0], b = data.accounts[1];
  g.SetCellText(rows + 1, 2, "2|" + a + "**+*本月合计*借方*1#" + b + "**-*本年累计*余额*2#" + a + "**×*上年结转*借方*1");
  g.SetCellText(rows + 1, 3, "2|" + a + "**+*本年累计*贷方*1#" + b + "**/*上年结转*借方*1");
  data.accountCells += 2;
  // Row calculations into the last two columns, and a total row.
  g.SetCellText(rows + 1, 20, "3|1*" + std::to_string(rows) + "**2*+*3*20");
  g.SetCellText(rows + 1, 21, "3|1*" + std::to_string(rows) + "**4*×*5*21");
  for (int c = 4; c <= 21; ++c) g.SetCellText(rows + 2, c, "4|1*+*" + std::to_string(rows) + "* ");
  data.design = g.Content();
  return true;
}

const std::string& Folder(const SizeData& d, bool enciphered) { return enciphered ? d.cipherFolder : d.folder; }

reports::ReportEvaluationInput Input(const SizeData& d, bool enciphered) {
  reports::ReportEvaluationInput input;
  input.books.folder = Folder(d, enciphered);
  input.books.databasePassword = g_material.DatabasePassword();
  input.source = ledgers::TotalsSource::Vouchers;
  input.yearText = "2024";
  input.monthText = "6";
  return input;
}

// The account cells as a term-by-term reading gives them (display rule
// applied), one Sum or FindFirst per figure.
double Reference(const SizeData& d, const std::string& general, const std::string& detail, const std::string& period,
                 const std::string& side, bool debitDirection) {
  const shell::PasswordEntry& pw = g_material.DatabasePassword();
  auto sign = [&](double x) { return debitDirection ? x : -x; };
  store::Table balances = shell::OpenBookTable(d.folder + (detail.empty() ? "/bb.edb" : "/mxbb.edb"), pw).table();
  auto carried = [&](const store::RecordView& r) {
    return r.Text("总账科目") == general && (detail.empty() || r.Text("明细科目") == detail) &&
           text::SameNumber(r.Number("年"), 2023) && text::SameNumber(r.Number("月"), 12);
  };
  if (period == "上年结转") {
    const double dr = balances.Sum("借方金额", carried).sum, cr = balances.Sum("贷方金额", carried).sum;
    return side == "借方" ? dr : side == "贷方" ? cr : sign(dr - cr);
  }
  store::Table source = shell::OpenBookTable(d.folder + "/pz.edb", pw).table();
  auto match = [&](const store::RecordView& r) {
    const bool account = detail.empty() ? r.Text("总账科目") == general
                                        : r.Text("核算科目") == general && r.Text("明细科目") == detail;
    const double m = r.Number("月");
    return account && text::SameNumber(r.Number("年"), 2024) &&
           (period == "本月合计" ? text::SameNumber(m, 6) : m - 6 <= 1e-7);
  };
  const double dr = side == "贷方" ? 0 : source.Sum("借方金额", match).sum;
  const double cr = side == "借方" ? 0 : source.Sum("贷方金额", match).sum;
  double value = side == "借方" ? dr : side == "贷方" ? cr : sign(dr - cr);
  if (period == "本年累计") {
    if (const auto n = balances.FindFirst(carried).record) {
      balances.GoTo(n);
      const double fd = balances.Number("借方金额"), fc = balances.Number("贷方金额");
      value += side == "借方" ? fd : side == "贷方" ? fc : sign(fd - fc);
    }
  }
  return value;
}

// A shown cell text read back as a number ("" is 0, separators dropped).
double ShownValue(const std::string& shown) {
  std::string plain;
  for (char ch : shown)
    if (ch != ',') plain.push_back(ch);
  return text::TextToNumber(plain);
}

bool Check(const SizeData& d) {
  std::vector<double> want;  // the single-term account cells in reading order
  const int rows = static_cast<int>(d.accounts.size()) + 1;
  for (int r = 1; r <= rows; ++r) {
    const bool detailRow = r == rows;
    const std::string general = detailRow ? ThreeColumnOne : d.accounts[std::size_t(r - 1)];
    const std::string detail = detailRow ? d.detail : "";
    for (const char* period : Periods)
      for (const char* side : Sides)
        for (const char* flag : Flags)
          want.push_back((Reference(d, general, detail, period, side, std::string(flag) == "1")));
  }
  for (bool enciphered : {false, true}) {
    grid::GridModel g;
    g.ReplaceContent(d.design);
    const auto evaluation = reports::EvaluateReport(g, Input(d, enciphered));
    if (!evaluation.diagnostics.empty() || !evaluation.leftOut.Empty()) {
      std::cerr << "the evaluation reported problems\n";
      return false;
    }
    std::size_t k = 0;
    for (int r = 1; r <= rows; ++r)
      for (int c = 2; c < 20; ++c, ++k) {
        // Sums of whole cents, shown to the cent.
        const std::string got(g.RawText(r, c));
        if (std::fabs(ShownValue(got) - want[k]) > 0.005 + 1e-9 * std::fabs(want[k])) {
          std::cerr << "cell " << r << "," << c << ": " << got << " != " << text::NumberToText(want[k]) << "\n";
          return false;
        }
      }
  }
  return true;
}

void Scan(benchmark::State& state, const SizeData* d, bool enciphered) {
  store::Table table = shell::OpenBookTable(Folder(*d, enciphered) + "/pz.edb", g_material.DatabasePassword()).table();
  for (auto _ : state) benchmark::DoNotOptimize(table.Sum("借方金额").sum);
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void EvaluateReference(benchmark::State& state, const SizeData* d, bool enciphered) {
  store::Table table = shell::OpenBookTable(Folder(*d, enciphered) + "/pz.edb", g_material.DatabasePassword()).table();
  ReferenceScan(state, table, {"年", "月", "总账科目", "核算科目", "明细科目", "借方金额", "贷方金额"});
}

void Evaluate(benchmark::State& state, const SizeData* d, bool enciphered) {
  const reports::ReportEvaluationInput input = Input(*d, enciphered);
  grid::GridModel g;
  for (auto _ : state) {
    g.ReplaceContent(d->design);
    auto evaluation = reports::EvaluateReport(g, input);
    benchmark::DoNotOptimize(evaluation.diagnostics.size());
  }
  state.counters["account_cells"] = d->accountCells;
}

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  benchmark::Initialize(&argc, argv);
  std::vector<std::int64_t> sizes = {1'000'000};
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--sizes=", 0) == 0) {
      const auto parsed = ParseSizeList(std::string_view(arg).substr(8));
      if (!parsed) {
        std::cerr << "usage: report_bench [benchmark flags] [--sizes=N,M] [--dir=FOLDER]\n";
        return 2;
      }
      sizes = *parsed;
    } else if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else {
      std::cerr << "usage: report_bench [benchmark flags] [--sizes=N,M] [--dir=FOLDER]\n";
      return 2;
    }
  }
  g_material = yj::shell::BuildPasswordMaterial();
  const std::string root = dir.empty() ? yj::fs::MakeTempFolder("yjreport") : dir + "/yjreport";
  yj::fs::SetProgramFolder(root);
  for (std::int64_t lines : sizes) {
    SizeData d;
    d.lines = lines;
    if (!BuildSize(d, root)) {
      std::cerr << "building the data failed: " << yj::store::LastStoreError() << "\n";
      return 1;
    }
    if (!Check(d)) return 1;
    std::cout << lines << " lines: " << d.accountCells << " account cells checked against the term-by-term reading\n";
    g_sizes.push_back(std::move(d));
  }
  for (const SizeData& d : g_sizes)
    for (bool enciphered : {false, true}) {
      const std::string suffix = "/" + std::to_string(d.lines) + "/" + (enciphered ? "store_enciphered" : "store");
      const SizeData* p = &d;
      benchmark::RegisterBenchmark(("Scan" + suffix).c_str(), [p, enciphered](benchmark::State& s) { Scan(s, p, enciphered); })
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("Evaluate" + suffix).c_str(),
                                   [p, enciphered](benchmark::State& s) { Evaluate(s, p, enciphered); })
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark((ReferenceName("Evaluate") + suffix).c_str(),
                                   [p, enciphered](benchmark::State& s) { EvaluateReference(s, p, enciphered); })
          ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  ReferenceRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::store::CloseAllTables();
  yj::fs::DeleteFolder(root);
  return 0;
}
