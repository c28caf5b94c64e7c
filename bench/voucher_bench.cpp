// voucher_bench: the write paths of the voucher module at two sizes of
// pz.edb, in one run, with the ratios the module keeps:
//   Save/1k, Save/1m         a 4-line voucher saved (the routine behind 保存)
//                            into a month of 100 lines, pz.edb holding 1,000
//                            or 1,000,000 lines (the rest in ten earlier
//                            years): 1m ≤ 2 × 1k
//   AddVoucher/1m, MaxNumber/1m   the posting service at 1,000,000 lines
//                            against one Max("号") over the same table
//                            (open, Max, close): ≤ 1.5 ×
//   DocumentSave/1m          a 收货款 kept and posted by the documents save
//                            (document record + AddVoucher) at 1,000,000
//                            lines: ≤ 1.5 × MaxNumber/1m
//   Delete/1k, Delete/1m, Modify/1k, Modify/1m   the loaded voucher deleted
//                            or modified (saved first, untimed): 1m ≤ 2 × 1k
//   SaveWithoutJournal/1m    the save of Save/1m with its change set kept in
//                            memory only (no journal on disk, so no
//                            protection against kills): Save/1m ≤ 1.5 × it
// pz.edb is enciphered under the database password, as the program keeps
// it. Medians of 5 repetitions; the ratios are printed at the end.
//
// Usage: voucher_bench [benchmark flags] [--records=N] (the large size)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "accounts/account_tables.h"
#include "bench/bench_data.h"
#include "bench/run_times.h"
#include "bench/voucher_rows.h"
#include "documents/document_save.h"
#include "documents/document_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/change_journal.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/session/password_material.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_rules.h"
#include "vouchers/voucher_save.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

// The month every timed save posts into; Build puts the last 100 lines of each pz.edb there, so
// the month the save window loads always holds 100 lines whatever the table size.
constexpr int Year = 2024, Month = 3;

// One size of pz.edb with the window state the voucher routines take. Build loads year and month
// and points state.year and state.month at them, so a Books must not move once built.
struct Books {
  std::string name;
  std::int64_t records = 0;
  vouchers::VoucherWindowState state;
  Result<vouchers::YearIndex> year = Result<vouchers::YearIndex>::Failed("not read yet");
  Result<vouchers::MonthList> month = Result<vouchers::MonthList>::Failed("not read yet");
};

std::string g_folder;
shell::PasswordMaterial g_material;
// Keyed "1k" and "1m", the same suffixes the benchmark names and the Reporter's lookups use; map
// nodes keep their addresses as entries are added, so the pointers inside each state and the
// Books* handed to the benchmarks stay valid.
std::map<std::string, Books> g_books;

// The plain password, used where this file creates or opens tables itself; the window state is
// given the enciphered form from g_material instead.
std::string Password() { return shell::DecipherPassword(g_material.DatabasePassword()); }

// pz.edb with `records` lines: 100 in (Year, Month), the rest spread over
// the ten years before.
bool Build(Books& b) {
  const std::string unit = g_folder + "/" + b.name;
  fs::CreateFolder(unit);
  fs::CreateFolder(unit + "/ftk");
  const std::string path = unit + "/pz.edb";
  if (!store::CreateTable(path, vouchers::VoucherLineFields(), Password())) return false;
  store::Table t;
  if (!t.Open(path, Password())) return false;
  VoucherRowMaker maker(b.records);
  std::vector<VoucherRow> rows;
  // Rows go to the table in batches of 10,000, so the whole table is never held in memory; clear()
  // keeps the capacity, so the batch test below fires every 10,000 rows and once more at the last
  // row.
  rows.reserve(10000);
  const std::int64_t earlier = b.records - 100;
  for (std::int64_t i = 0; i < b.records; ++i) {
    VoucherRow r = maker.Next();
    if (i < earlier) {
      // Integer division spreads the earlier lines over ten years in equal bands: with 1,000
      // records, earlier is 900, i = 0 gives 2014 and i = 899 gives 8990 / 900 = 9, so 2023.
      r.year = Year - 10 + static_cast<double>(i * 10 / earlier);
    } else {
      r.year = Year;
      r.month = Month;
    }
    rows.push_back(std::move(r));
    if (rows.size() == rows.capacity() || i + 1 == b.records) {
      if (!AddRows(t, rows)) return false;
      rows.clear();
    }
  }
  if (!t.Close()) return false;
  // The chart, as 科目设置 keeps it: every account the works post to, since
  // a save refuses an account its chart lacks.
  const std::string chart = fs::JoinPath(unit, accounts::GeneralAccountTableName);
  store::Table c;
  if (!store::CreateTable(chart, accounts::GeneralAccountFields(), Password()) || !c.Open(chart, Password()))
    return false;
  // A save refuses any account the chart lacks, so the chart holds the four accounts FourLines
  // posts to and two more.
  for (const char* a : {"管理费用", "销售费用", "财务费用", "银行存款", "现金", "应收账款"})
    if (!c.AddRecord({a, "真", "", store::Value(), "", 1})) return false;
  if (!c.Close()) return false;
  // The unit is given the enciphered password from g_material, not Password(); ftk serves as the
  // scratch folder.
  b.state.books.unit = {unit, g_material.DatabasePassword(), "", "张三"};
  b.state.scratchFolder = unit + "/ftk";
  b.state.year = &b.year;
  b.state.month = &b.month;
  // Both loads read the tables just written; a failure of either fails Build and stops main before
  // anything is registered.
  b.year = vouchers::LoadYear(b.state.books, Year);
  if (!b.year) return false;
  b.month = vouchers::LoadMonth(b.state.books, Year, Month);
  return b.month.ok();
}

// The debits 100.1 + 200.2 + 0.3 make 300.6, the credit of the fourth line, so the voucher
// balances.
std::vector<vouchers::VoucherLine> FourLines() {
  std::vector<vouchers::VoucherLine> lines(4);
  const char* accounts[4] = {"管理费用", "销售费用", "财务费用", "银行存款"};
  for (int i = 0; i < 4; ++i) {
    lines[i].row = i + 1;
    lines[i].color = "假";
    lines[i].summary = "报销差旅费及办公用品";
    lines[i].account = lines[i].postingAccount = accounts[i];
    lines[i].direction = "真";
  }
  lines[0].debit = 100.1;
  lines[1].debit = 200.2;
  lines[2].debit = 0.3;
  lines[3].credit = 300.6;
  return lines;
}

vouchers::VoucherHeader Header(const Books& b) {
  return {text::IntToText(Year),
          text::IntToText(Month),
          "15",
          text::IntToText(vouchers::NextVoucherNumber(b.month->numbers).value_or(1)),
          "1",
          "",
          "",
          "",
          "张三"};
}

// Each iteration saves one more four-line voucher, so pz.edb grows by four lines per iteration.
// why is static so the text handed to SkipWithError stays alive after the return.
void Save(benchmark::State& st, Books* b) {
  for (auto _ : st) {
    auto r = vouchers::SaveNewVoucher(b->state, Header(*b), FourLines());
    if (!r.ok) {
      static std::string why;
      why = "save failed: " + (r.messages.empty() ? std::string() : text::GbkToUtf8(r.messages.front().message));
      return st.SkipWithError(why.c_str());
    }
  }
}

// The journal switch is global, so it is set back after Save returns, which it does in the skip
// case too; every other benchmark runs with the journal on disk.
void SaveWithoutJournal(benchmark::State& st, Books* b) {
  store::detail::SetChangeJournalOnDiskForBenchmarks(false);
  Save(st, b);
  store::detail::SetChangeJournalOnDiskForBenchmarks(true);
}

// Each iteration first saves and reloads a voucher with the timer stopped, so only the delete or
// the modify of that loaded voucher is timed.
void DeleteOrModify(benchmark::State& st, Books* b, bool modify) {
  for (auto _ : st) {
    st.PauseTiming();
    const vouchers::VoucherHeader h = Header(*b);
    auto saved = vouchers::SaveNewVoucher(b->state, h, FourLines());
    std::string leftOut;
    vouchers::LoadedVoucher loaded{saved.number,
                                   vouchers::LoadVoucherLines(b->state.books, saved.number, leftOut).value()};
    st.ResumeTiming();
    auto r = modify ? vouchers::ModifyVoucher(b->state, h, FourLines(), loaded)
                    : vouchers::DeleteVoucher(b->state, h, loaded);
    if (!saved.ok || !r.ok) st.SkipWithError("write failed");
  }
}

// The voucher is built once from FourLines, then posted unchanged by the posting service in each
// iteration, straight to the unit without the window state.
void AddVoucher(benchmark::State& st, Books* b) {
  vouchers::NewVoucher v;
  v.year = Year;
  v.month = Month;
  v.day = 20;
  v.maker = "张三";
  for (const auto& l : FourLines()) {
    vouchers::PostingLine p;
    p.summary = l.summary;
    p.account = l.account;
    p.debit = l.debit;
    p.credit = l.credit;
    p.direction = l.direction;
    v.lines.push_back(p);
  }
  for (auto _ : st) {
    auto r = vouchers::AddVoucher(b->state.books.unit, v);
    if (!r) {
      static std::string why;
      why = "add failed: " + text::GbkToUtf8(r.error());
      return st.SkipWithError(why.c_str());
    }
  }
}

// The documents and statement folders sit beside the units in g_folder, shared by every run of
// this benchmark; only the large books take it.
void DocumentSave(benchmark::State& st, Books* b) {
  documents::DocumentsContext c;
  c.books = b->state.books.unit;
  c.documentsFolder = fs::JoinPath(g_folder, "cwk");
  c.statementFolder = fs::JoinPath(g_folder, "dzk");
  fs::CreateFolder(shell::ScratchFolderPath());
  documents::DocumentEntry e;
  e.typeText = "收货款";
  e.typeIndex = 0;
  e.year = std::to_string(Year);
  e.month = std::to_string(Month);
  e.day = "20";
  e.date = text::DateSerial({Year, Month, 20});
  e.amount = "500";
  e.partner = "东方商行";
  e.fundType = 0;
  e.purpose = "货款";
  static int n = 0;  // numbers run on across repetitions
  for (auto _ : st) {
    e.number = "SH" + std::to_string(++n);
    auto r = documents::SaveDocument(c, e);
    if (!r.saved) st.SkipWithError(r.messages.empty() ? "document save failed" : r.messages.front().message.c_str());
  }
}

// The baseline for AddVoucher and DocumentSave: one open, one Max over 号 and one close of the same
// pz.edb per iteration.
void MaxNumber(benchmark::State& st, Books* b) {
  for (auto _ : st) {
    store::Table t;
    if (!t.Open(b->state.books.VoucherTablePath(), Password())) return st.SkipWithError("pz.edb does not open");
    const store::Largest largest = t.Max("号");
    if (!largest.ok) return st.SkipWithError("pz.edb could not be read");
    benchmark::DoNotOptimize(largest.value);
    if (!t.Close()) return st.SkipWithError("pz.edb does not close");
  }
}

// Gathers the medians and prints the ratios.
class Reporter : public TimeGatheringReporter {
 public:
  // m_times holds the gathered times by benchmark name, so each lookup here must match a name
  // registered in main.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::cout << "\n| work | 1k (ms) | 1m (ms) | ratio | limit |\n|---|---|---|---|---|\n";
    for (const char* w : {"Save", "Delete", "Modify"}) Line(w, m_times[std::string(w) + "/1k"], m_times[std::string(w) + "/1m"], 2);
    std::cout << "\n| work | AddVoucher/1m (ms) | MaxNumber/1m (ms) | ratio | limit |\n|---|---|---|---|---|\n";
    Line("AddVoucher", m_times["AddVoucher/1m"], m_times["MaxNumber/1m"], 1.5);
    Line("DocumentSave", m_times["DocumentSave/1m"], m_times["MaxNumber/1m"], 1.5);
    std::cout << "\n| work | Save/1m (ms) | SaveWithoutJournal/1m (ms) | ratio | limit |\n|---|---|---|---|---|\n";
    Line("Save with its change set", m_times["Save/1m"], m_times["SaveWithoutJournal/1m"], 1.5);
  }

 private:
  static void Line(const std::string& w, double a, double b, double limit) {
    // For the size rows the ratio is large over small (b / a): Save/1k at 2 ms and Save/1m at 3 ms
    // print 1.5 against the limit 2. For the other three rows it is a / b, the first time over its
    // baseline. The limit is only printed.
    const double ratio = w == "AddVoucher" || w == "DocumentSave" || w == "Save with its change set" ? a / b : b / a;
    std::cout << "| " << w << " | " << a << " | " << b << " | " << ratio << " | " << limit << " |\n";
  }
};

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  // The size of the "1m" books only; the small books always have 1,000 lines.
  std::int64_t large = 1'000'000;
  std::vector<char*> args{argv[0]};
  // Five repetitions with aggregates only are put in the argument list ahead of the caller's
  // flags, which follow them.
  std::string reps = "--benchmark_repetitions=5";
  std::string only = "--benchmark_report_aggregates_only=true";
  args.push_back(reps.data());
  args.push_back(only.data());
  for (int i = 1; i < argc; ++i) {
    // --records= is consumed here and not passed to the benchmark library; 10 is the length of the
    // prefix.
    if (std::strncmp(argv[i], "--records=", 10) == 0) large = std::atoll(argv[i] + 10);
    else args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  // Initialize gets its own copy of the count, and args points into reps and only, which live
  // until main ends.
  benchmark::Initialize(&count, args.data());
  g_folder = yj::fs::MakeTempFolder("yjvoucherbench");
  g_material = yj::shell::BuildPasswordMaterial();
  // Both sizes are built before any benchmark is registered, since the benchmarks take pointers
  // into g_books.
  for (auto [name, records] : {std::pair<const char*, std::int64_t>{"1k", 1000}, {"1m", large}}) {
    Books& b = g_books[name];
    b.name = name;
    b.records = records;
    if (!Build(b)) {
      std::cerr << "building " << name << " failed\n";
      return 1;
    }
  }
  for (const char* n : {"1k", "1m"}) {
    Books* b = &g_books[n];
    benchmark::RegisterBenchmark((std::string("Save/") + n).c_str(), Save, b)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Delete/") + n).c_str(), DeleteOrModify, b, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Modify/") + n).c_str(), DeleteOrModify, b, true)
        ->Unit(benchmark::kMillisecond);
  }
  // SaveWithoutJournal, AddVoucher, DocumentSave and MaxNumber run on the large books only.
  Books* big = &g_books["1m"];
  benchmark::RegisterBenchmark("SaveWithoutJournal/1m", SaveWithoutJournal, big)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("AddVoucher/1m", AddVoucher, big)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DocumentSave/1m", DocumentSave, big)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MaxNumber/1m", MaxNumber, big)->Unit(benchmark::kMillisecond);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The tables are closed before their folder is deleted.
  yj::store::CloseAllTables();
  yj::fs::DeleteFolder(g_folder);
  return 0;
}
