// The manual backup against Debian's zip on the same folders in the same run.
//
// A program folder of about 100 MB is laid out once: tables with memo values
// in hsk, incompressible pictures in spk, thousands of small text files in
// the other data folders, cdk and cdk.ini. backup/yanji runs the manual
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
#include <random>
#include <string>

#include "bench/run_times.h"

#include "maintenance/data_archives.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/gbk.h"
#include "platform/zip/zip.h"
#include "shell/session/encrypted_ini.h"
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
  std::mt19937 random(42);
  auto text = [&](std::size_t n) {
    static const char* Words[] = {"凭证", "科目", "摘要", "金额", "借方", "贷方", "余额", "单位", "工资", "部门"};
    std::string s;
    while (s.size() < n) s += Words[random() % 10];
    return s;
  };
  // Tables with memos: about 30 MB.
  const std::vector<yj::store::FieldSpec> fields = {{"编号", yj::store::FieldType::Int, 0},
                                                    {"名称", yj::store::FieldType::Text, 40},
                                                    {"金额", yj::store::FieldType::Double, 0},
                                                    {"备注", yj::store::FieldType::Memo, 0}};
  for (int t = 0; t < 20; ++t) {
    const std::string path = g_program + "/hsk/100" + std::to_string(t % 5) + "/t" + std::to_string(t) + ".edb";
    yj::fs::CreateFolder(yj::fs::ParentFolder(path));
    if (!yj::store::CreateTable(path, fields)) return false;
    yj::store::Table table;
    if (!table.Open(path)) return false;
    for (int r = 0; r < 5000; ++r) {
      if (!table.AddRecord({r, text(30), r * 1.25, text(200)})) return false;
    }
    if (!table.Close()) return false;
  }
  // Pictures: 40 MB of incompressible bytes.
  yj::fs::CreateFolder(g_program + "/spk");
  for (int p = 0; p < 40; ++p) {
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) c = char(random());
    if (!yj::fs::WriteFile(g_program + "/spk/pic" + std::to_string(p) + ".jpg", bytes)) return false;
  }
  // Thousands of small files: about 25 MB (settings files, a kind every
  // data folder may hold in an archive: docs/archives.md).
  const char* folders[] = {"dzk", "gzk", "rsk", "tck", "khk", "gyk", "xsk", "cgk", "cwk", "cdk"};
  for (int i = 0; i < 6000; ++i) {
    const std::string folder = folders[i % 10];
    const std::string path = g_program + "/" + folder + "/sub" + std::to_string(i % 37) + "/f" + std::to_string(i) + ".ini";
    yj::fs::CreateFolder(yj::fs::ParentFolder(path));
    if (!yj::fs::WriteFile(path, text(4096))) return false;
  }
  // The settings file, enciphered as the program writes it (the backup
  // records its time there).
  return yj::shell::WriteEncryptedIniValue(g_program + "/cdk.ini",
                                           yj::shell::DecipherPassword(g_passwords.SettingsPassword()), "是否开机备份",
                                           "1", "1");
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
