// roster_bench: the personnel roster's work that grows with the roster,
// against one scan of hmc.edb reading every field, in the same run. A roster
// of 10,000 employees of the default design, memo fields filled, enciphered
// under the database password as the program keeps it, is built at start in
// a temporary program folder and removed at the end.
//
// Works (each ratio is to Scan):
//   Scan        one pass over hmc.edb reading every field as text
//   Fetch       the roster report's fetch: every record, every field to text
//   Query       the department query: the matches copied to lsk\lssj.edb
//   Rename      a department renamed: the matching 部门 prefixes rewritten
//   Rebuild     the roster rebuilt for its design (backup, scratch, copy back)
// Rename and Rebuild run on a fresh copy of the roster made with the timer
// stopped. Goals: Fetch, Query, Rename <= 3 x Scan; Rebuild <= 5 x Scan.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/run_times.h"

#include "personnel/personnel_tables.h"
#include "personnel/roster_columns.h"
#include "personnel/roster_employees.h"
#include "personnel/roster_queries.h"
#include "personnel/roster_rebuild.h"
#include "personnel/roster_report.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report/report_model.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "shell/session/password_material.h"
#include "shell/books/book_tables.h"

namespace yj::bench {
namespace {

constexpr int Employees = 10'000;

struct RosterData {
  std::string programFolder;
  std::string personnelFolder;
  std::string roster;
  std::string pristine;  // a copy to restore from
  shell::PasswordEntry password;
} g;

bool BuildRoster() {
  g.programFolder = fs::MakeTempFolder("yjroster");
  fs::SetProgramFolder(g.programFolder);
  g.personnelFolder = fs::JoinPath(g.programFolder, shell::PersonnelFolderName);
  fs::CreateFolder(g.personnelFolder);
  fs::CreateFolder(fs::JoinPath(g.programFolder, shell::ScratchFolderName));
  g.roster = personnel::RosterTablePath(g.personnelFolder);
  g.pristine = fs::JoinPath(g.programFolder, "hmc_pristine.edb");
  g.password = shell::BuildPasswordMaterial().DatabasePassword();
  const personnel::RosterDesign design =
      personnel::ParseRosterDesign(personnel::DefaultRosterColumnsText(), personnel::DefaultRosterClausesText());
  if (!store::CreateTable(g.roster, personnel::RosterFields(design), shell::DecipherPassword(g.password)))
    return false;
  if (!fs::WriteFile(personnel::PersonnelIniPath(g.personnelFolder), personnel::DefaultPersonnelSettingsText()))
    return false;
  store::Table table;
  if (!table.Open(g.roster, shell::DecipherPassword(g.password))) return false;
  const std::string memo(300, 'x');
  for (int i = 0; i < Employees; ++i) {
    if (!table.AddBlankRecord()) return false;
    for (int k = 1; k <= table.FieldCount(); ++k) {
      store::Value value(i * 0.5);
      switch (table.FieldTypeAt(k)) {
        case store::FieldType::Text: value = store::Value(text::IntToText(i % 997)); break;
        case store::FieldType::DateTime:
          value = store::Value::Date(text::DateSerial({1960 + i % 40, 1 + i % 12, 1 + i % 28, 0, 0, 0}));
          break;
        case store::FieldType::Memo: value = store::Value(memo); break;
        default: break;
      }
      if (!table.Write(k, value)) return false;
    }
    if (!table.Write("档案编号", store::Value(text::IntToText(10000 + i))) ||
        !table.Write("部门", store::Value("集团总部\\分公司" + text::IntToText(i % 10) + "\\部门" + text::IntToText(i % 6))))
      return false;
  }
  if (!table.Close()) return false;
  return store::CopyTableFiles(g.roster, g.pristine);
}

// The roster put back as it was made, untimed; false when the copy failed.
bool Restore(benchmark::State& state) {
  state.PauseTiming();
  const bool copied = store::CopyTableFiles(g.pristine, g.roster);
  state.ResumeTiming();
  return copied;
}

void Scan(benchmark::State& state) {
  for (auto _ : state) {
    store::Table table;
    if (!table.Open(g.roster, shell::DecipherPassword(g.password))) return state.SkipWithError("hmc.edb does not open");
    std::size_t bytes = 0;
    const int fields = table.FieldCount();
    const bool read = table.Scan([&](const store::RecordView& record) {
      for (int k = 1; k <= fields; ++k) bytes += record.Text(k).size();
      return true;
    });
    if (!read) return state.SkipWithError("hmc.edb could not be read");
    benchmark::DoNotOptimize(bytes);
  }
}

void Fetch(benchmark::State& state) {
  const personnel::RosterColumnTable columns = personnel::SplitColumnList(personnel::RosterColumnListText(
      personnel::ParseRosterDesign(personnel::DefaultRosterColumnsText(), personnel::DefaultRosterClausesText())));
  for (auto _ : state) {
    report::Report report;
    personnel::BuildRosterColumns(report, columns, true);
    std::string leftOut;
    const personnel::RosterFeed fed = personnel::FeedRosterRecords(report, g.roster, g.password, leftOut);
    if (!fed) return state.SkipWithError(fed.error().c_str());
    benchmark::DoNotOptimize(*fed);
  }
}

void Query(benchmark::State& state) {
  const std::string target = personnel::RosterQueryTablePath(g.programFolder);
  for (auto _ : state) {
    const auto result = personnel::QueryRosterByDepartment(g.roster, target, g.password, "集团总部\\分公司3");
    if (!result) return state.SkipWithError(result.error().c_str());
  }
}

void Rename(benchmark::State& state) {
  for (auto _ : state) {
    if (!Restore(state)) return state.SkipWithError("hmc.edb could not be put back");
    const auto result =
        personnel::RenameDepartmentInRoster(g.roster, g.password, "集团总部\\分公司3", "集团总部\\新分公司");
    if (!result || *result != Employees / 10) return state.SkipWithError("rename failed");
  }
}

void Rebuild(benchmark::State& state) {
  const personnel::RosterDesign design = personnel::ReadRosterDesign(g.personnelFolder);
  for (auto _ : state) {
    if (!Restore(state)) return state.SkipWithError("hmc.edb could not be put back");
    const auto result = personnel::RebuildRosterTable(g.programFolder, g.personnelFolder, design, g.password);
    if (!result.outcome.ok) return state.SkipWithError("rebuild failed");
  }
}

// The console report, then each work's time and its ratio to Scan.
class RosterRatioReporter : public TimeGatheringReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double scan = m_times.count("Scan") ? m_times["Scan"] : 0;
    std::printf("\n| work | ms | x Scan |\n|---|---:|---:|\n");
    for (const auto& name : m_order)
      std::printf("| %s | %.1f | %.2f |\n", name.c_str(), m_times[name], scan > 0 ? m_times[name] / scan : 0.0);
  }
};

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  benchmark::Initialize(&argc, argv);
  if (!BuildRoster()) {
    std::cerr << "building the roster failed\n";
    return 1;
  }
  for (auto [name, work] : {std::pair{"Scan", &Scan}, {"Fetch", &Fetch}, {"Query", &Query}, {"Rename", &Rename},
                            {"Rebuild", &Rebuild}})
    benchmark::RegisterBenchmark(name, work)->Unit(benchmark::kMillisecond);
  RosterRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::store::CloseAllTables();
  yj::fs::DeleteFolder(g.programFolder);
  return 0;
}
