// payroll_bench: a month's wage table through the payroll window's work,
// against one plain scan of the same record, in the same run. gzjl.edb holds
// 12 months of one set of 10,000 employees x 40 items (25 earnings),
// enciphered under the database password, built at start in a temporary
// program folder and removed at the end.
//
// Works (each ratio is to Scan):
//   Scan   open gzjl.edb, read the month's record, turn every cell of 数据
//          into a number
//   Load   find the month, fill the grid from 表头/数据/分割号, every row's
//          net, the column sums, the status totals
//   Save   Load, then the save's texts: 表头, 数据 (GridToText), 应发, 应扣
//   FirstLoad  Load into a new grid (the first month a window shows)
//   Run    the whole run on a new grid, as the window has it when it first
//          shows a month: Load, then the save's texts (表头, 数据), 应发,
//          应扣; dropping the grid at the end is timed too
//   RunFresh, ScanFresh  Run and Scan with the freed memory of the process
//          handed back to the system before each (glibc's malloc_trim), so
//          every block is new memory, as in the first month after start;
//          RunFresh's ratio is to ScanFresh
// Goal: Run <= 3 x Scan; Load and Save (a grid that showed a month before)
// no slower than Run.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true:
// the ratios need every work measured over the same spells of the machine.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "payroll/payroll_context.h"
#include "payroll/payroll_tables.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_save.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"
#include "platform/win/application.h"
#include "platform/text/delimited_text.h"
#include "shell/session/password_material.h"
#include "shell/books/table_access.h"

namespace yj::bench {
namespace {

constexpr int Employees = 10'000;
constexpr int Items = 40;
constexpr int Earnings = 25;
constexpr const char* Month = "6";

struct PayrollData {
  payroll::PayrollContext context;
} g;

bool BuildTables() {
  payroll::PayrollContext& c = g.context;
  c.programFolder = fs::MakeTempFolder("yjpayroll");
  fs::SetProgramFolder(c.programFolder);
  c.payrollFolder = fs::JoinPath(c.programFolder, "gzk");
  fs::CreateFolder(c.payrollFolder);
  c.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
  const std::string password = shell::DecipherPassword(c.books.databasePassword);
  if (!store::CreateTable(c.WageTablePath(), payroll::WageTableFields(), password)) return false;
  std::vector<std::string> names, items;
  for (int i = 0; i < Employees; ++i) names.push_back("职工" + text::IntToText(i + 1));
  for (int j = 0; j < Items; ++j) items.push_back("项目" + text::IntToText(j + 1));
  const std::string header = text::JoinTextArray(names, "!") + "&" + text::JoinTextArray(items, "!");
  std::string data;
  for (int i = 0; i <= Employees; ++i) {
    if (i) data += '&';
    for (int j = 0; j <= Items; ++j) {
      if (j) data += '!';
      data += text::FormatFixed(100 + (i * 37 + j * 11) % 5000 + 0.25 * (j % 4), 2);
    }
  }
  store::Table t;
  if (!t.Open(c.WageTablePath(), password)) return false;
  for (int m = 1; m <= 12; ++m)
    if (!t.AddRecord({"管理人员", "2026", text::IntToText(m), data, header, text::IntToText(Earnings), "0", "0"}))
      return false;
  return t.Close();
}

struct Found {
  std::string header, data;
  int k = 0;
};

Found FindMonth() {
  Found f;
  shell::BookTable opened = shell::OpenBookTable(g.context.WageTablePath(), g.context.books.databasePassword);
  if (!opened.ok()) return f;
  store::Table& t = opened.table();
  const std::int64_t at = t.FindFirst([](const store::RecordView& r) {
    return r.Text(2) == "2026" && r.Text(3) == Month && r.Text(1) == "管理人员";
  }).record;
  if (at > 0 && t.GoTo(at)) {
    f.header = t.Text(5);
    f.data = t.Text(4);
    f.k = static_cast<int>(text::TextToNumber(t.Text(6)));
  }
  return f;
}

void ScanOnce() {
  const Found f = FindMonth();
  double sum = 0;
  for (const std::string& row : text::SplitText(f.data, "&"))
    for (const std::string& cell : text::SplitText(row, "!")) sum += text::TextToNumber(cell);
  benchmark::DoNotOptimize(sum);
}

void Scan(benchmark::State& state) {
  for (auto _ : state) ScanOnce();
}

// As in the payroll window, one grid shows month after month: Load and Save
// time a grid that has shown a month before (filled once before timing), so
// the figure does not depend on how many iterations a run makes. FirstLoad
// times Load into a new grid each time: the first month a window shows.
void Load(benchmark::State& state) {
  grid::GridModel grid;
  {
    const Found f = FindMonth();
    payroll::FillWageGrid(grid, f.header, f.data, f.k);
  }
  for (auto _ : state) {
    const Found f = FindMonth();
    payroll::FillWageGrid(grid, f.header, f.data, f.k);
    benchmark::DoNotOptimize(payroll::ComputeWageTotals(grid, f.k));
  }
}

void FirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto grid = std::make_unique<grid::GridModel>();
    const Found f = FindMonth();
    payroll::FillWageGrid(*grid, f.header, f.data, f.k);
    benchmark::DoNotOptimize(payroll::ComputeWageTotals(*grid, f.k));
    state.PauseTiming();  // dropping the grid is not part of loading it
    grid.reset();
    state.ResumeTiming();
  }
}

void Save(benchmark::State& state) {
  grid::GridModel grid;
  {
    const Found f = FindMonth();
    payroll::FillWageGrid(grid, f.header, f.data, f.k);
  }
  for (auto _ : state) {
    const Found f = FindMonth();
    payroll::FillWageGrid(grid, f.header, f.data, f.k);
    payroll::ComputeWageTotals(grid, f.k);
    const payroll::MonthWages w = payroll::MonthWagesFromGrid(grid, f.k, "2026", 6, "管理人员", 30);
    benchmark::DoNotOptimize(w.data.size() + w.header.size());
  }
}

void RunOnce() {
  auto grid = std::make_unique<grid::GridModel>();
  const Found f = FindMonth();
  payroll::FillWageGrid(*grid, f.header, f.data, f.k);
  benchmark::DoNotOptimize(payroll::ComputeWageTotals(*grid, f.k));
  const payroll::MonthWages w = payroll::MonthWagesFromGrid(*grid, f.k, "2026", 6, "管理人员", 30);
  benchmark::DoNotOptimize(w.data.size() + w.header.size());
  benchmark::DoNotOptimize(payroll::WorkOutWageMonth(w.header, w.data, f.k).totals.net);
  grid.reset();
}

void Run(benchmark::State& state) {
  for (auto _ : state) RunOnce();
}

#if defined(__GLIBC__)
template <void (*Work)()>
void Fresh(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
    Work();
  }
}
#endif

// The ratio table after the console output: each work's median over its
// repetitions (one run without repetitions).
class PayrollRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type == Run::RT_Aggregate) continue;
      const std::string name = run.run_name.function_name;
      if (!m_times.count(name)) m_order.push_back(name);
      m_times[name].push_back(run.GetAdjustedRealTime() *
                              (run.time_unit == benchmark::kMillisecond ? 1.0 : 1e-6));
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double scan = Median("Scan");
    const double freshScan = Median("ScanFresh");
    std::printf("\n| work | ms (median) | x Scan |\n|---|---:|---:|\n");
    for (const auto& name : m_order) {
      const bool fresh = name.ends_with("Fresh");
      const double base = fresh ? freshScan : scan;
      std::printf("| %s | %.1f | %.2f%s |\n", name.c_str(), Median(name), base > 0 ? Median(name) / base : 0.0,
                  fresh ? " (x ScanFresh)" : "");
    }
  }

 private:
  double Median(const std::string& name) {
    std::vector<double>& t = m_times[name];
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> m_times;
  std::vector<std::string> m_order;
};

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  // As the program does at start (win::Application).
  yj::win::KeepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  if (!BuildTables()) {
    std::cerr << "building the wage tables failed\n";
    return 1;
  }
  for (auto [name, work] : {std::pair{"Scan", &Scan}, {"Load", &Load}, {"Save", &Save}, {"FirstLoad", &FirstLoad}, {"Run", &Run}})
    benchmark::RegisterBenchmark(name, work)->Unit(benchmark::kMillisecond);
#if defined(__GLIBC__)
  benchmark::RegisterBenchmark("ScanFresh", &Fresh<&ScanOnce>)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RunFresh", &Fresh<&RunOnce>)->Unit(benchmark::kMillisecond);
#endif
  PayrollRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::store::CloseAllTables();
  yj::fs::DeleteFolder(g.context.programFolder);
  return 0;
}
