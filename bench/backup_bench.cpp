// The manual backup against Debian's zip on the same folders in the same run.
//
// A program folder of about 100 MB is laid out once, as the program keeps
// its data (bench/backup_folder.h): units' tables with memo values in hsk,
// incompressible pictures in spk, thousands of small settings files in the
// other data folders and cdk, and cdk.ini. backup/yanji runs the manual
// backup (every table checked, the files deflated on worker threads, the
// archive written once); backup/zip runs `zip -r -6 -q` over the same
// top-level names. The ratios yanji / zip of time and of peak memory are
// printed at the end. zip and /usr/bin/time are needed by this benchmark only.
//
// Peak memory: for zip the peak resident set of its process (as
// /usr/bin/time reports it; package time); for the backup, which runs inside the program, what it
// adds to the process's resident set at its peak (the peak is reset through
// /proc/self/clear_refs before each run, Linux only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "bench/backup_folder.h"
#include "bench/run_times.h"

#include "maintenance/data_archives.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip.h"
#include "shell/session/password_material.h"

namespace {

std::string g_program;
std::string g_out;
yj::shell::PasswordMaterial g_passwords;

bool Build() {
  g_program = yj::fs::MakeTempFolder("yjbackup");
  g_out = yj::fs::MakeTempFolder("yjbackup-out");
  if (g_program.empty() || g_out.empty()) return false;
  yj::fs::SetProgramFolder(g_program);
  std::string error;
  if (yj::bench::BuildBackupFolder(g_program, g_passwords, {}, error)) return true;
  std::cerr << yj::text::GbkToUtf8(error) << "\n";
  return false;
}

// A line "<key>: <n> kB" of /proc/self/status, in kB (0 when absent).
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return 0;
}

double g_yanjiPeakMb = 0, g_zipPeakMb = 0;

void BackupYanji(benchmark::State& state) {
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again at the current size
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    std::string time;
    const auto outcome = yj::maintenance::RunManualBackup(g_passwords.SettingsPassword(),
                                                          g_passwords.DatabasePassword(), g_out, time);
    if (!outcome.ok) {
      static std::string why;
      why = "backup failed: " + yj::text::GbkToUtf8(outcome.message);
      return state.SkipWithError(why.c_str());
    }
    state.PauseTiming();
    added = std::max(added, StatusKb("VmHWM") - before);
    state.ResumeTiming();
  }
  g_yanjiPeakMb = added / 1024.0;
  state.counters["peak_MB"] = g_yanjiPeakMb;
}

// The two halves of the backup alone, to see where time and memory go:
// checking the tables, and writing the archive.
void BackupCheckOnly(benchmark::State& state) {
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    const std::string damaged =
        yj::maintenance::CheckArchivedTables(yj::maintenance::ManualBackupNames(), g_passwords.DatabasePassword());
    if (!damaged.empty()) return state.SkipWithError("a table is damaged");
    state.PauseTiming();
    added = std::max(added, StatusKb("VmHWM") - before);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = added / 1024.0;
}

void BackupCompressOnly(benchmark::State& state) {
  std::vector<yj::zip::ArchiveRoot> roots;
  for (const std::string& name : yj::maintenance::ManualBackupNames())
    roots.push_back({name, yj::fs::InProgramFolder(name)});
  long added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    if (!yj::zip::CompressRoots(roots, g_out + "/compress-only.yj").ok) return state.SkipWithError("failed");
    state.PauseTiming();
    added = std::max(added, StatusKb("VmHWM") - before);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = added / 1024.0;
}

void BackupZip(benchmark::State& state) {
  const std::string archive = g_out + "/reference.zip";
  const std::string peakFile = g_out + "/zip-peak.txt";
  // /usr/bin/time waits for zip itself, so the peak it reports is zip's own.
  const std::string command = "cd '" + g_program + "' && /usr/bin/time -f %M -o '" + peakFile + "' zip -r -6 -q '" +
                              archive + "' dzk gzk rsk hsk tck spk khk gyk xsk cgk cwk cdk.ini cdk";
  long peakKb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    yj::fs::DeleteFile(archive);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("zip failed");
    state.PauseTiming();
    peakKb = std::max(peakKb, std::atol(yj::fs::ReadFile(peakFile).value_or("0").c_str()));
    state.ResumeTiming();
  }
  g_zipPeakMb = peakKb / 1024.0;
  state.counters["peak_MB"] = g_zipPeakMb;
}

class RatioPrinter : public yj::bench::TimeGatheringReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    double yanji = 0, zip = 0;
    for (const auto& [name, ms] : m_times) {
      if (name.find("backup/yanji") == 0) yanji = ms;
      if (name.find("backup/zip") == 0) zip = ms;
    }
    if (yanji > 0 && zip > 0) {
      std::cout << "\n| work | yanji (ms) | zip -r -6 (ms) | yanji / zip | yanji peak (MB) | zip peak (MB) | yanji / zip |\n"
                << "|---|--:|--:|--:|--:|--:|--:|\n"
                << "| manual backup | " << yanji << " | " << zip << " | " << yanji / zip << " | " << g_yanjiPeakMb
                << " | " << g_zipPeakMb << " | " << (g_zipPeakMb > 0 ? g_yanjiPeakMb / g_zipPeakMb : 0) << " |\n";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_passwords = yj::shell::BuildPasswordMaterial();
  if (!Build()) {
    std::cerr << "building the data failed\n";
    return 1;
  }
  benchmark::RegisterBenchmark("backup/yanji", BackupYanji)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("backup/check-tables", BackupCheckOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("backup/compress", BackupCompressOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("backup/zip", BackupZip)->Unit(benchmark::kMillisecond)->Iterations(3);
  RatioPrinter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::fs::DeleteFolder(g_program);
  yj::fs::DeleteFolder(g_out);
  return 0;
}
