// year_end_bench: the year-end carry-forward over a year's voucher lines,
// against one plain scan of the same pz.edb reading the same fields, in the
// same run.
//
// Data, built once per size (100,000 and 1,000,000 lines by default) in a
// temporary folder, enciphered with the database password as the program
// keeps it (bench/year_end_books.h): 210 general accounts (14 used x 15),
// every other line with a detail account (2,400 pairs), every line with its
// account's 方向; bb.edb and mxbb.edb hold the previous year's month-12
// opening rows of every account and pair, and the chart (zzkm.edb, slkm.edb)
// every account and pair.
//
// Works, each "<work>/<lines>":
//   Scan      Table::Scan on one thread reading 年, 月, 总账科目, 核算科目,
//             明细科目, 借方金额, 贷方金额 and 方向 of every record
//   PartScan  the reference: store::ScanInParts (the store's parallel
//             readers) reading the same fields of every record on the
//             reader threads, partial results merged in record order
//   YearEnd   RunYearEndCarryForward for month 12 (reads pz.edb, bb and mxbb
//             once, backs both balance tables up, replaces the period)
// At the end a table gives each work's median time and its ratios to Scan
// and to PartScan of the same size, and YearEnd of the largest size against
// the smallest. The goals: YearEnd at most 1.5 x PartScan; 1,000,000 lines
// within 12 x 100,000.
//
// Usage: year_end_bench [benchmark flags] [--sizes=100000,1000000] [--dir=FOLDER] [--keep]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "accounts/year_end.h"
#include "bench/bench_args.h"
#include "bench/run_times.h"
#include "bench/year_end_books.h"
#include "platform/fs/fs.h"
#include "platform/store/part_scan.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "shell/books/accounting_context.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"

namespace yj::bench {
namespace {

constexpr int Year = YearEndYear;

struct SizeData {
  std::int64_t lines = 0;
  std::string folder;
};

shell::PasswordMaterial g_material;
std::vector<SizeData> g_sizes;

bool BuildSize(SizeData& data, const std::string& root) {
  data.folder = root + "/unit" + std::to_string(data.lines);
  YearEndBooks built;
  if (!BuildYearEndBooks(data.folder, shell::DecipherPassword(g_material.DatabasePassword()), data.lines, built))
    return false;
  std::printf("# %lld lines: %zu general accounts, %zu detail pairs\n", static_cast<long long>(data.lines),
              built.generalAccounts, built.detailPairs);
  return true;
}

void Scan(benchmark::State& state, const SizeData* d) {
  shell::BookTable opened = shell::OpenBookTable(d->folder + "/pz.edb", g_material.DatabasePassword());
  if (!opened.ok()) return state.SkipWithError(text::GbkToUtf8(opened.error()).c_str());
  store::Table& table = opened.table();
  const int y = table.FieldPosition("年"), m = table.FieldPosition("月"), g = table.FieldPosition("总账科目");
  const int b = table.FieldPosition("核算科目"), n = table.FieldPosition("明细科目");
  const int dr = table.FieldPosition("借方金额"), cr = table.FieldPosition("贷方金额"), s = table.FieldPosition("方向");
  for (auto _ : state) {
    double total = 0;
    std::size_t bytes = 0;
    const bool read = table.Scan([&](const store::RecordView& r) {
      total += r.Number(y) + r.Number(m) + r.Number(dr) + r.Number(cr);
      bytes += r.Text(g).size() + r.Text(b).size() + r.Text(n).size() + r.Text(s).size();
      return true;
    });
    if (!read) return state.SkipWithError("pz.edb could not be read");
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void PartScan(benchmark::State& state, const SizeData* d) {
  shell::BookTable opened = shell::OpenBookTable(d->folder + "/pz.edb", g_material.DatabasePassword());
  if (!opened.ok()) return state.SkipWithError(text::GbkToUtf8(opened.error()).c_str());
  store::Table& table = opened.table();
  const int y = table.FieldPosition("年"), m = table.FieldPosition("月"), g = table.FieldPosition("总账科目");
  const int b = table.FieldPosition("核算科目"), n = table.FieldPosition("明细科目");
  const int dr = table.FieldPosition("借方金额"), cr = table.FieldPosition("贷方金额"), s = table.FieldPosition("方向");
  struct Part {
    double total = 0;
    std::size_t bytes = 0;
  };
  for (auto _ : state) {
    std::array<Part, store::ScanPartSlots> parts{};
    Part all;
    const bool read = store::ScanInParts(
        table,
        [&](std::size_t slot, const store::RecordView& r) {
          if (r.IsDeleted() || r.IsDamaged()) return;
          Part& part = parts[slot];
          part.total += r.Number(y) + r.Number(m) + r.Number(dr) + r.Number(cr);
          part.bytes += r.Text(g).size() + r.Text(b).size() + r.Text(n).size() + r.Text(s).size();
        },
        [&](std::size_t slot) {
          all.total += parts[slot].total;
          all.bytes += parts[slot].bytes;
          parts[slot] = Part{};
          return true;
        });
    if (!read) return state.SkipWithError("pz.edb could not be read");
    benchmark::DoNotOptimize(all.total);
    benchmark::DoNotOptimize(all.bytes);
  }
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void YearEnd(benchmark::State& state, const SizeData* d) {
  shell::AccountingContext context;
  context.books.databasePassword = g_material.DatabasePassword();
  context.books.folder = d->folder;
  int rows = 0;
  for (auto _ : state) {
    const accounts::YearEndOutcome outcome = accounts::RunYearEndCarryForward(context, Year, 12);
    if (outcome.status != accounts::YearEndOutcome::Status::Done) {
      state.SkipWithError(outcome.error.c_str());
      break;
    }
    rows = outcome.generalRows + outcome.detailRows;
  }
  state.counters["rows"] = rows;
}

class Reporter : public yj::bench::TimeGatheringReporter {
 public:
  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "\n| work | lines | ms | / Scan | / PartScan |\n|---|---:|---:|---:|---:|\n";
    for (const std::string& name : m_order) {
      const auto slash = name.find('/');
      const std::string work = name.substr(0, slash), lines = name.substr(slash + 1);
      auto ratio = [&](const std::string& reference) {
        const auto found = m_times.find(reference + "/" + lines);
        return found != m_times.end() && found->second > 0 ? m_times[name] / found->second : 0.0;
      };
      char row[200];
      std::snprintf(row, sizeof row, "| %s | %s | %.1f | %.2f | %.2f |\n", work.c_str(), lines.c_str(),
                    m_times[name], ratio("Scan"), ratio("PartScan"));
      out << row;
    }
    if (g_sizes.size() >= 2) {
      const auto small = m_times.find("YearEnd/" + std::to_string(g_sizes.front().lines));
      const auto large = m_times.find("YearEnd/" + std::to_string(g_sizes.back().lines));
      if (small != m_times.end() && large != m_times.end() && small->second > 0) {
        char row[160];
        std::snprintf(row, sizeof row, "\nYearEnd %lld / %lld lines: %.2f x\n",
                      static_cast<long long>(g_sizes.back().lines), static_cast<long long>(g_sizes.front().lines),
                      large->second / small->second);
        out << row;
      }
    }
    ConsoleReporter::Finalize();
  }
};

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj;
  std::vector<std::int64_t> sizes = {100000, 1000000};
  std::string dir;
  bool keep = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      const auto parsed = bench::ParseSizeList(argv[i] + 8);
      if (!parsed) {
        std::fprintf(stderr, "--sizes takes whole numbers above 0, separated by commas\n");
        return 2;
      }
      sizes = *parsed;
    } else if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      dir = argv[i] + 6;
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  std::sort(sizes.begin(), sizes.end());
  const std::string root = dir.empty() ? fs::MakeTempFolder("yanji-year-end") : dir;
  fs::SetProgramFolder(root);  // the backups go to its lsk
  fs::CreateFolder(root + "/lsk");
  bench::g_material = shell::BuildPasswordMaterial();
  for (std::int64_t lines : sizes) {
    bench::SizeData data;
    data.lines = lines;
    if (!bench::BuildSize(data, root)) {
      std::fprintf(stderr, "could not build %lld lines: %s\n", static_cast<long long>(lines),
                   store::LastStoreError().c_str());
      return 1;
    }
    bench::g_sizes.push_back(data);
  }
  for (const bench::SizeData& d : bench::g_sizes) {
    const bench::SizeData* p = &d;
    const std::string suffix = "/" + std::to_string(d.lines);
    benchmark::RegisterBenchmark(("Scan" + suffix).c_str(), [p](benchmark::State& s) { bench::Scan(s, p); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("PartScan" + suffix).c_str(), [p](benchmark::State& s) { bench::PartScan(s, p); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("YearEnd" + suffix).c_str(), [p](benchmark::State& s) { bench::YearEnd(s, p); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!keep && dir.empty()) fs::DeleteFolder(root);
  return 0;
}
