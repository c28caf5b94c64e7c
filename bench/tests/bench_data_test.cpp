// The benchmarks' data follow the program's rules: each is built at a small
// size in a program folder of its own, and the routine its benchmark
// measures runs once over it, called as the benchmark calls it. A rule the
// data break stops the routine here, where CI sees it, and not only in a
// benchmark run by hand.
#include <gtest/gtest.h>

#include "accounts/year_end.h"
#include "bench/backup_folder.h"
#include "bench/year_end_books.h"
#include "maintenance/data_archives.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "shell/books/accounting_context.h"
#include "shell/session/password_material.h"
#include "testing/temp_program_folder.h"

namespace yj::bench {
namespace {

// bench/backup_bench: the manual backup of its folder is written whole.
TEST(BenchData, TheBackupBenchmarksFolderIsBackedUp) {
  testing::TempProgramFolder home;
  const shell::PasswordMaterial passwords = shell::BuildPasswordMaterial();
  BackupFolderSize size;
  size.units = 2;
  size.recordsPerTable = 40;
  size.pictures = 2;
  size.pictureBytes = 4096;
  size.smallFiles = 30;
  size.smallFileBytes = 100;
  std::string error;
  ASSERT_TRUE(BuildBackupFolder(home.Path(), passwords, size, error)) << text::GbkToUtf8(error);
  const std::string out = fs::MakeTempFolder("yanji-bench-out");
  std::string time;
  const shell::Outcome backup =
      maintenance::RunManualBackup(passwords.SettingsPassword(), passwords.DatabasePassword(), out, time);
  const bool archived = fs::FileExists(fs::JoinPath(out, "main.yj")).There();
  fs::DeleteFolder(out);
  EXPECT_TRUE(backup.ok) << text::GbkToUtf8(backup.message);
  EXPECT_TRUE(archived);
}

// bench/year_end_bench: the carry of its books for month 12 is done, over
// every account and detail pair its lines name.
TEST(BenchData, TheYearEndBenchmarksBooksAreCarriedForward) {
  testing::TempProgramFolder home;
  ASSERT_TRUE(fs::CreateFolder(home / "lsk"));  // the carry backs the balances up there
  const shell::PasswordMaterial passwords = shell::BuildPasswordMaterial();
  shell::AccountingContext context;
  context.books.databasePassword = passwords.DatabasePassword();
  context.books.folder = home / "unit";
  YearEndBooks built;
  ASSERT_TRUE(
      BuildYearEndBooks(context.books.folder, shell::DecipherPassword(passwords.DatabasePassword()), 2000, built));
  ASSERT_GT(built.detailPairs, 0u);
  const accounts::YearEndOutcome outcome = accounts::RunYearEndCarryForward(context, YearEndYear, 12);
  EXPECT_EQ(outcome.status, accounts::YearEndOutcome::Status::Done) << text::GbkToUtf8(outcome.error);
  EXPECT_EQ(outcome.generalRows, static_cast<int>(built.generalAccounts));
  EXPECT_EQ(outcome.detailRows, static_cast<int>(built.detailPairs));
}

}  // namespace
}  // namespace yj::bench
