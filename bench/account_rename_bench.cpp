// Renaming accounts over a large voucher table: the whole cascade of the
// chart of accounts (backups of the small tables, the undo mark on pz.edb,
// one pass per table, the per-account files) against one ReplaceWhere pass
// over the same pz.edb rewriting the same lines, in the same run.
//
// The unit folder holds the sample books with a pz.edb of --records lines
// (bench/voucher_rows), one line in twenty of them on 其他应收款, a
// three-column account of the sample chart, with the detail 水电费 (added to
// the chart's three-column details). Each iteration renames there and back, so every iteration
// rewrites the same lines.
//
// The ratio table reads: "store" is the cascade, "plain read" the one-pass
// reference, and "store/plain read" the ratio the cascade must keep at or
// below 1.5.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "accounts/chart_change.h"
#include "accounts/detail_accounts.h"
#include "accounts/general_accounts.h"
#include "bench/ratio_reporter.h"
#include "bench/voucher_rows.h"
#include "samplebooks/sample_books.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/gbk.h"
#include "shell/books/accounting_context.h"
#include "shell/books/table_access.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

// A three-column account: its details are 三栏 details, and its rename
// keeps its kind (the chart refuses another kind while it has them).
constexpr std::string_view Account = "其他应收款";
constexpr std::string_view RenamedAccount = "期间费用";
constexpr std::string_view Detail = "水电费";
constexpr std::string_view RenamedDetail = "水电燃气费";

shell::AccountingContext g_context;
std::int64_t g_records = 1'000'000;
// Where each rename stands between runs (a benchmark function runs several
// times with any number of iterations).
bool g_generalRenamed = false;
bool g_detailRenamed = false;

// The general account as the general renames left it.
std::string CurrentAccount() { return std::string(g_generalRenamed ? RenamedAccount : Account); }

bool BuildUnit(std::string* error) {
  const std::string password = shell::DecipherPassword(g_context.books.databasePassword);
  if (!maintenance::WriteSampleBooks(g_context.books.folder, password).ok) {
    *error = "sample books";
    return false;
  }
  if (!store::CreateTable(g_context.books.VoucherTablePath(), vouchers::VoucherLineFields(), password)) {
    *error = store::LastStoreError();
    return false;
  }
  shell::BookTable opened = shell::OpenBookTable(g_context.books, shell::VoucherTableName);
  if (!opened) {
    *error = opened.error();
    return false;
  }
  store::Table& table = opened.table();
  VoucherRowMaker maker(g_records);
  for (std::int64_t i = 0; i < g_records; ++i) {
    const VoucherRow& r = maker.Next();
    const bool ours = i % 20 == 0;  // 5 % of the lines
    const std::string account = ours ? std::string(Account) : r.account;
    const std::string detail = ours ? std::string(Detail) : r.detailAccount;
    if (!table.AddRecord({r.year, r.month, r.day, r.number, r.line, r.color, r.summary, account, account, detail,
                          r.debit, r.credit, r.direction, r.spareOne, r.spareTwo, r.attachments, r.supervisor,
                          r.cashier, r.reviewer, r.maker, r.balance, r.reconciliation, r.sourceNumber,
                          r.payrollAccount, r.autoMade})) {
      *error = table.LastError();
      return false;
    }
  }
  return table.Close();
}

// Renames there and back, so every iteration finds the lines it rewrites.
void GeneralCascade(benchmark::State& state) {
  bool& renamed = g_generalRenamed;
  for (auto _ : state) {
    const std::string from(!renamed ? Account : RenamedAccount);
    const std::string to(!renamed ? RenamedAccount : Account);
    const accounts::GeneralAccountInput input{to, "qtysk", "1221", "真", accounts::AccountKind::ThreeColumn};
    if (const shell::Outcome o = accounts::ModifyGeneralAccount(g_context, from, input); !o.ok)
      return state.SkipWithError(("rename failed: " + text::GbkToUtf8(o.message)).c_str());
    renamed = !renamed;
  }
}

// One pass over pz.edb rewriting the same lines; the lines end under the
// chart's name again (outside the timing), so the cascade finds them.
bool RenamePass(const accounts::TextRename& rename) {
  shell::BookTable opened = shell::OpenBookTable(g_context.books, shell::VoucherTableName);
  if (!opened) return false;
  store::Table& table = opened.table();
  return table.ReplaceWhere(accounts::RenameTest(table, rename), accounts::RenameUpdate(table, rename)) &&
         table.Close();
}

void GeneralReference(benchmark::State& state) {
  const std::string current = CurrentAccount();
  const std::string other(g_generalRenamed ? Account : RenamedAccount);
  bool away = false;
  for (auto _ : state) {
    const std::string& from = away ? other : current;
    const std::string& to = away ? current : other;
    if (!RenamePass({{}, {"总账科目", "核算科目"}, from, to})) return state.SkipWithError("pass failed");
    away = !away;
  }
  if (away) RenamePass({{}, {"总账科目", "核算科目"}, other, current});
}

void DetailCascade(benchmark::State& state) {
  bool& renamed = g_detailRenamed;
  for (auto _ : state) {
    const std::string from(!renamed ? Detail : RenamedDetail);
    const std::string to(!renamed ? RenamedDetail : Detail);
    if (const shell::Outcome o = accounts::RenameThreeColumnDetail(g_context, CurrentAccount(), "真", from, to); !o.ok)
      return state.SkipWithError(("rename failed: " + text::GbkToUtf8(o.message)).c_str());
    renamed = !renamed;
  }
}

void DetailReference(benchmark::State& state) {
  const std::string current(g_detailRenamed ? RenamedDetail : Detail);
  const std::string other(g_detailRenamed ? Detail : RenamedDetail);
  bool away = false;
  for (auto _ : state) {
    const std::string& from = away ? other : current;
    const std::string& to = away ? current : other;
    if (!RenamePass({{{"核算科目", CurrentAccount()}}, {"明细科目"}, from, to})) return state.SkipWithError("pass failed");
    away = !away;
  }
  if (away) RenamePass({{{"核算科目", CurrentAccount()}}, {"明细科目"}, other, current});
}

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj;
  using namespace yj::bench;
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--records=")) g_records = std::atoll(argv[i] + 10);
  }
  const std::string folder = fs::MakeTempFolder("yjrename");
  fs::SetProgramFolder(folder);
  g_context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
  g_context.books.folder = fs::JoinPath(folder, "hsk/1001");
  std::string error;
  if (!BuildUnit(&error)) {
    std::cerr << "building the unit failed: " << error << "\n";
    fs::DeleteFolder(folder);
    return 1;
  }
  // The detail rename needs a detail account to find: 水电费 under 其他应收款.
  {
    shell::BookTable details = shell::OpenBookTable(g_context.books, "slkm.edb");
    if (!details || !details->AddRecord({"", "", std::string(Account), std::string(Detail), store::Value(), "真"})) {
      std::cerr << "adding the detail account failed: " << details.error() << "\n";
      fs::DeleteFolder(folder);
      return 1;
    }
  }
  std::cout << "pz.edb lines: " << g_records << ", renamed each time: " << (g_records + 19) / 20 << "\n";
  benchmark::RegisterBenchmark("general_rename/store", GeneralCascade)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("general_rename/plain_read", GeneralReference)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("detail_rename/store", DetailCascade)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("detail_rename/plain_read", DetailReference)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  store::CloseAllTables();
  fs::DeleteFolder(folder);
  return 0;
}
