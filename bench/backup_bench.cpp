// The manual backup against Debian's zip on the same folders in the same run.
//
// A program folder of about 100 MB is laid out once: tables with memo values
// in hsk, incompressible pictures in spk, thousands of small text files in
// the other data folders, cdk and cdk.ini. backup/yanji runs the manual
// backup (each byte read once, the archive written once); backup/zip runs
// `zip -r -6 -q` over the same top-level names. The ratio yanji / zip is
// printed at the end. zip is needed by this benchmark only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "bench/run_times.h"

#include "maintenance/data_archives.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/password_material.h"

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
    table.Close();
  }
  // Pictures: 40 MB of incompressible bytes.
  yj::fs::CreateFolder(g_program + "/spk");
  for (int p = 0; p < 40; ++p) {
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) c = char(random());
    if (!yj::fs::WriteFile(g_program + "/spk/pic" + std::to_string(p) + ".jpg", bytes)) return false;
  }
  // Thousands of small files: about 25 MB.
  const char* folders[] = {"dzk", "gzk", "rsk", "tck", "khk", "gyk", "xsk", "cgk", "cwk", "cdk"};
  for (int i = 0; i < 6000; ++i) {
    const std::string folder = folders[i % 10];
    const std::string path = g_program + "/" + folder + "/sub" + std::to_string(i % 37) + "/f" + std::to_string(i) + ".txt";
    yj::fs::CreateFolder(yj::fs::ParentFolder(path));
    if (!yj::fs::WriteFile(path, text(4096))) return false;
  }
  return yj::fs::WriteFile(g_program + "/cdk.ini", "settings");
}

void BackupYanji(benchmark::State& state) {
  for (auto _ : state) {
    std::string time;
    const auto outcome = yj::maintenance::RunManualBackup(g_passwords.SettingsPassword(), g_out, time);
    if (!outcome.ok) return state.SkipWithError("backup failed");
  }
}

void BackupZip(benchmark::State& state) {
  const std::string archive = g_out + "/reference.zip";
  const std::string command = "cd '" + g_program + "' && zip -r -6 -q '" + archive +
                              "' dzk gzk rsk hsk tck spk khk gyk xsk cgk cwk cdk.ini cdk";
  for (auto _ : state) {
    state.PauseTiming();
    yj::fs::DeleteFile(archive);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("zip failed");
  }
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
      std::cout << "\n| work | yanji (ms) | zip -r -6 (ms) | yanji / zip |\n|---|---|---|---|\n"
                << "| manual backup | " << yanji << " | " << zip << " | " << yanji / zip << " |\n";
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
  benchmark::RegisterBenchmark("backup/zip", BackupZip)->Unit(benchmark::kMillisecond)->Iterations(3);
  RatioPrinter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::fs::DeleteFolder(g_program);
  yj::fs::DeleteFolder(g_out);
  return 0;
}
