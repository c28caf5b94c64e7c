// ledger_bench: the ledgers over a year's voucher lines, against one plain
// scan of the same pz.edb in the same run.
//
// Data, built once per size (250,000 and 1,000,000 lines by default) in a
// temporary folder: pz.edb in the clear and the same lines enciphered with
// the database password, as the program keeps them; every line carries its
// account's 方向; the lines of 应收账款 and 应付账款 are three-column heads
// followed by a sub-line (empty 总账科目, the account in 核算科目);
// bb.edb and mxbb.edb hold the previous year's month-12 opening rows.
//
// Works, each "<work>/<lines>/<variant>" (variant store or store_enciphered):
//   Scan            the store summing 借方金额 over every record
//   PlainRead       the file read whole in 1 MiB blocks (shown beside it)
//   FieldScan       a plain scan reading the twelve fields of a posting from
//                   every live line of the year (shown beside PostingVisit)
//   PostingVisit    the posting reader over the same lines and fields,
//                   counting them per slot and merging in record order
//   TrialBalance    the year-to-date trial balance of month 12 with bb.edb
//   LedgerAccount   the three-column ledger of the busiest account, months
//                   1-12: entries and carried figures, ready for the feed
//   LedgerDetail    the ledger of one detail account, months 2-12
//   MonthSummary    the account summary of one whole month
//   Balances        ComputeAccountBalances over the detail lines (figures only)
//   CurrentAccounts the current-account report of 应收账款 (figures only)
//   <work>Ref       the reference of each of the five books' works above
//                   (TrialBalance to CurrentAccounts): one scan in parts of
//                   pz.edb reading the fields that work reads from every
//                   record (bench/scan_reference.h)
// At the end a table gives each work's median time and its ratios to Scan
// and to its own reference, of the same size and variant; the goal is at
// most 2 to its reference for the trial balance, both ledgers, the month
// summary and the current accounts.
//
// Usage: ledger_bench [benchmark flags] [--sizes=250000,1000000] [--dir=FOLDER] [--keep]
//        ledger_bench --sizes=N --journal=FILE --totals=FILE
// The second form runs no benchmark: it writes the same postings as a plain
// text journal (a transaction per voucher, a posting per line the trial
// balance counts, named D:<account> on the debit side and C:<account> on the
// credit side, and one opening transaction from bb.edb), our year-to-date
// trial balance of month 12 as "<account> <debit - credit>" lines, and prints
// the median of three timings of that trial balance (bench/ledger_compare.sh).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/run_times.h"
#include "bench/scan_reference.h"
#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "bench/voucher_rows.h"
#include "ledgers/account_summary.h"
#include "ledgers/current_accounts.h"
#include "ledgers/ledger_book.h"
#include "ledgers/trial_balance.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/session/password_material.h"
#include "shell/books/table_access.h"
#include "accounts/posting_reader.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

constexpr const char* ThreeColumnOne = "1122";  // 应收账款
constexpr const char* ThreeColumnTwo = "2202";  // 应付账款

struct SizeData {
  std::int64_t lines = 0;
  std::string folder;  // the unit folder: pz.edb, bb.edb, mxbb.edb
  std::string cipherFolder;
  std::string busiestAccount;
  std::string detailAccount;  // a detail of ThreeColumnOne
  double monthSixLast = 0;    // highest voucher number of month 6
};

shell::PasswordMaterial g_material;
std::vector<SizeData> g_sizes;

std::string SideOf(const std::string& code) {
  return code[0] == '2' || code == "6001" ? std::string(accounts::CreditSide) : std::string(accounts::DebitSide);
}

std::vector<store::Value> LineValues(const VoucherRow& r, const std::string& general, const std::string& posting,
                                     const std::string& detail, const std::string& color, const std::string& side) {
  return {r.year,  r.month,      r.day,           r.number,        r.line,         color,       r.summary,
          general, posting,      detail,          r.debit,         r.credit,       side,        r.spareOne,
          r.spareTwo, r.attachments, r.supervisor, r.cashier,      r.reviewer,     r.maker,     r.balance,
          r.reconciliation, r.sourceNumber, r.payrollAccount, r.autoMade};
}

bool BuildSize(SizeData& data, const std::string& root) {
  const std::string password = shell::DecipherPassword(g_material.DatabasePassword());
  data.folder = root + "/plain" + std::to_string(data.lines);
  data.cipherFolder = root + "/cipher" + std::to_string(data.lines);
  for (const std::string& folder : {data.folder, data.cipherFolder}) {
    const bool enciphered = folder == data.cipherFolder;
    const std::string key = enciphered ? password : std::string();
    fs::CreateFolder(folder);
    if (!store::CreateTable(folder + "/pz.edb", vouchers::VoucherLineFields(), key)) return false;
    store::Table pz;
    if (!pz.Open(folder + "/pz.edb", key)) return false;
    VoucherRowMaker maker(data.lines);
    std::map<std::string, std::int64_t> counts;
    std::map<std::string, std::string> details;
    for (std::int64_t i = 0; i < data.lines;) {
      const VoucherRow& r = maker.Next();
      const std::string side = SideOf(r.account);
      ++counts[r.account];
      const bool threeColumn = r.account == ThreeColumnOne || r.account == ThreeColumnTwo;
      if (threeColumn && i + 1 < data.lines) {
        if (!pz.AddRecord(LineValues(r, r.account, r.account, "", "真", side))) return false;
        const std::string detail = std::string(r.detailAccount) + std::to_string(r.number % 7);
        details.try_emplace(r.account, detail);
        if (!pz.AddRecord(LineValues(r, "", r.account, detail, "假", side))) return false;
        i += 2;
      } else {
        if (!pz.AddRecord(LineValues(r, r.account, r.account, "", "假", side))) return false;
        ++i;
      }
      if (r.month == 6) data.monthSixLast = std::max<double>(data.monthSixLast, r.number);
    }
    if (!pz.Close()) return false;
    std::int64_t best = 0;
    for (const auto& [account, count] : counts)
      if (count > best) best = count, data.busiestAccount = account;
    data.detailAccount = details[ThreeColumnOne];

    if (!store::CreateTable(folder + "/bb.edb", accounts::GeneralBalanceFields(), key) ||
        !store::CreateTable(folder + "/mxbb.edb", accounts::DetailBalanceFields(), key))
      return false;
    store::Table bb, mxbb;
    if (!bb.Open(folder + "/bb.edb", key) || !mxbb.Open(folder + "/mxbb.edb", key)) return false;
    for (const auto& [account, count] : counts) {
      const std::string side = SideOf(account);
      const double amount = 1000.0 + static_cast<double>(count % 1000);
      if (!bb.AddRecord({2023.0, 12.0, account, side == "真" ? amount : 0.0, side == "真" ? 0.0 : amount, amount, side,
                         31.0}))
        return false;
    }
    for (const char* account : {ThreeColumnOne, ThreeColumnTwo})
      for (int k = 0; k < 7; ++k)
        if (!mxbb.AddRecord({2023.0, 12.0, std::string(account),
                             details[account].substr(0, details[account].size() - 1) + std::to_string(k), 100.0 + k,
                             0.0, 100.0 + k, SideOf(account), 31.0}))
          return false;
    if (!bb.Close() || !mxbb.Close()) return false;
  }
  return true;
}

const std::string& Folder(const SizeData& d, bool enciphered) { return enciphered ? d.cipherFolder : d.folder; }

// A table of the bench's books opened with the database password; none, with
// the reason on stderr, when it does not open.
std::optional<store::Table> OpenBenchTable(const std::string& path) {
  shell::BookTable opened = shell::OpenBookTable(path, g_material.DatabasePassword());
  if (!opened.ok()) {
    std::cerr << text::GbkToUtf8(opened.error()) << "\n";
    return std::nullopt;
  }
  return std::move(opened.table());
}

void Scan(benchmark::State& state, const SizeData* d, bool enciphered) {
  std::optional<store::Table> opened = OpenBenchTable(Folder(*d, enciphered) + "/pz.edb");
  if (!opened) return state.SkipWithError("pz.edb does not open");
  store::Table& table = *opened;
  double total = 0;
  for (auto _ : state) {
    total = table.Sum("借方金额").sum;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void PlainRead(benchmark::State& state, const SizeData* d, bool enciphered) {
  const std::string path = Folder(*d, enciphered) + "/pz.edb";
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::int64_t bytes = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += n;
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
  }
}

void FieldScan(benchmark::State& state, const SizeData* d, bool enciphered) {
  std::optional<store::Table> opened = OpenBenchTable(Folder(*d, enciphered) + "/pz.edb");
  if (!opened) return state.SkipWithError("pz.edb does not open");
  store::Table& table = *opened;
  const int year = table.FieldPosition("年"), month = table.FieldPosition("月"), day = table.FieldPosition("日");
  const int number = table.FieldPosition("号"), row = table.FieldPosition("行次"), color = table.FieldPosition("颜色");
  const int account = table.FieldPosition("总账科目"), detail = table.FieldPosition("明细科目");
  const int posting = table.FieldPosition("核算科目"), debit = table.FieldPosition("借方金额");
  const int credit = table.FieldPosition("贷方金额"), direction = table.FieldPosition("方向");
  const int autoMade = table.FieldPosition("自动生成");
  std::int64_t count = 0;
  for (auto _ : state) {
    count = 0;
    double sum = 0;
    const bool read = table.Scan([&](const store::RecordView& r) {
      if (r.IsDeleted() || r.IsDamaged() || !text::SameNumber(r.Number(year), 2024)) return true;
      sum += r.Number(month) + r.Number(day) + static_cast<double>(r.Int(number) + r.Int(row));
      count += static_cast<std::int64_t>(r.Text(color).size() + r.Text(account).size() + r.Text(detail).size() +
                                         r.Text(posting).size() + r.Text(direction).size()) +
               (r.Bool(autoMade) ? 1 : 0);
      sum += r.Number(debit) - r.Number(credit);
      return true;
    });
    if (!read) return state.SkipWithError("pz.edb could not be read");
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void PostingVisit(benchmark::State& state, const SizeData* d, bool enciphered) {
  std::optional<store::Table> opened = OpenBenchTable(Folder(*d, enciphered) + "/pz.edb");
  if (!opened) return state.SkipWithError("pz.edb does not open");
  store::Table& table = *opened;
  struct Partial {
    std::int64_t postings = 0;
    std::int64_t netCents = 0;
  };
  for (auto _ : state) {
    Partial total;
    const accounts::PostingsRead read = accounts::ReducePostings(
        table, accounts::PostingPeriod{2024}, total,
        [](Partial& p, const accounts::Posting& posting) {
          ++p.postings;
          p.netCents += posting.debitCents - posting.creditCents;
        },
        [](Partial& t, const Partial& p) {
          t.postings += p.postings;
          t.netCents += p.netCents;
        });
    if (!read) return state.SkipWithError("pz.edb could not be read");
    benchmark::DoNotOptimize(total.netCents);
  }
  state.SetItemsProcessed(state.iterations() * d->lines);
}

void TrialBalance(benchmark::State& state, const SizeData* d, bool enciphered) {
  const std::string folder = Folder(*d, enciphered);
  for (auto _ : state) {
    auto t = ledgers::ComputeTrialBalance(folder + "/pz.edb", folder, g_material.DatabasePassword(),
                                          ledgers::TrialBalanceKind::YearToDate, 2024, 12);
    benchmark::DoNotOptimize(t.debitTotal.debit);
  }
}

void Ledger(benchmark::State& state, const SizeData* d, bool enciphered, bool detail) {
  const std::string folder = Folder(*d, enciphered);
  ledgers::LedgerQuery query{shell::UnitBooks{folder, g_material.DatabasePassword(), {}, {}},
                             ledgers::LedgerSource::Vouchers,
                             "2024",
                             detail ? "2" : "1",
                             "12",
                             detail ? ThreeColumnOne : d->busiestAccount,
                             detail ? d->detailAccount : "",
                             "真"};
  // The entries and carried figures are what the report is fed; the
  // running balance and the totals are the template's, laid out untimed.
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto book = ledgers::BuildLedgerBook(query);
    rows = book.entries.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void MonthSummary(benchmark::State& state, const SizeData* d, bool enciphered) {
  const std::string folder = Folder(*d, enciphered);
  ledgers::SummaryBoxes boxes;
  boxes.year = "2024";
  boxes.month = "6";
  boxes.first = "1";
  boxes.last = std::to_string(static_cast<int>(d->monthSixLast));
  boxes.number = "1";
  for (auto _ : state) {
    auto c = ledgers::ComputeAccountSummary(shell::UnitBooks{folder, g_material.DatabasePassword(), {}, {}}, boxes, 30);
    benchmark::DoNotOptimize(c.rows.size());
  }
}

void CurrentAccounts(benchmark::State& state, const SizeData* d, bool enciphered) {
  const std::string folder = Folder(*d, enciphered);
  for (auto _ : state) {
    auto r = ledgers::ComputeCurrentAccountReport(shell::UnitBooks{folder, g_material.DatabasePassword(), {}, {}},
                                                  ThreeColumnOne, 2024, 12);
    benchmark::DoNotOptimize(r.total);
  }
}

void Balances(benchmark::State& state, const SizeData* d, bool enciphered) {
  // The detail lines of the year into a balance-layout table, reduced.
  const std::string folder = Folder(*d, enciphered);
  const std::string source = folder + "/wl_source.edb", work = folder + "/wl.edb";
  {
    std::optional<store::Table> pz = OpenBenchTable(folder + "/pz.edb");
    if (!pz) return state.SkipWithError("pz.edb does not open");
    if (!pz->CopyTo(source, {"年", "月", "核算科目", "明细科目", "借方金额", "贷方金额", "余额", "方向"},
                    [](const store::RecordView& r) { return !r.Text("明细科目").empty(); }))
      return state.SkipWithError("the detail lines do not copy out of pz.edb");
    std::optional<store::Table> t = OpenBenchTable(source);
    if (!t) return state.SkipWithError("wl_source.edb does not open");
    if (!t->RenameField("核算科目", "总账科目")) return state.SkipWithError("wl_source.edb: the field does not rename");
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool copied = store::CopyTableFiles(source, work);
    state.ResumeTiming();
    if (!copied) return state.SkipWithError("wl.edb could not be copied");
    auto outcome =
        accounts::ComputeAccountBalances({folder, g_material.DatabasePassword(), {}, {}}, work, 2024, 12);
    benchmark::DoNotOptimize(outcome.ok());
  }
}

// The fields each books' work reads from pz.edb, for its reference.
const std::vector<std::pair<const char*, std::vector<std::string_view>>>& ReferenceFields() {
  static const std::vector<std::pair<const char*, std::vector<std::string_view>>> fields = {
      {"TrialBalance", {"年", "月", "总账科目", "借方金额", "贷方金额", "方向"}},
      {"LedgerAccount", {"年", "月", "日", "号", "摘要", "总账科目", "借方金额", "贷方金额"}},
      {"LedgerDetail", {"年", "月", "日", "号", "摘要", "核算科目", "明细科目", "借方金额", "贷方金额"}},
      {"MonthSummary", {"年", "月", "日", "号", "总账科目", "借方金额", "贷方金额", "方向"}},
      {"CurrentAccounts", {"年", "月", "核算科目", "明细科目", "借方金额", "贷方金额", "方向"}},
  };
  return fields;
}

void Reference(benchmark::State& state, const SizeData* d, bool enciphered, const std::vector<std::string_view>* fields) {
  std::optional<store::Table> table = OpenBenchTable(Folder(*d, enciphered) + "/pz.edb");
  if (!table) return state.SkipWithError("pz.edb does not open");
  ReferenceScan(state, *table, *fields);
}

void RegisterAll() {
  for (const SizeData& d : g_sizes) {
    for (bool enciphered : {false, true}) {
      const std::string suffix = "/" + std::to_string(d.lines) + "/" + (enciphered ? "store_enciphered" : "store");
      const SizeData* p = &d;
      auto reg = [&](const std::string& work, auto fn) {
        benchmark::RegisterBenchmark((work + suffix).c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime();
      };
      reg("Scan", [p, enciphered](benchmark::State& s) { Scan(s, p, enciphered); });
      reg("PlainRead", [p, enciphered](benchmark::State& s) { PlainRead(s, p, enciphered); });
      reg("FieldScan", [p, enciphered](benchmark::State& s) { FieldScan(s, p, enciphered); });
      reg("PostingVisit", [p, enciphered](benchmark::State& s) { PostingVisit(s, p, enciphered); });
      reg("TrialBalance", [p, enciphered](benchmark::State& s) { TrialBalance(s, p, enciphered); });
      reg("LedgerAccount", [p, enciphered](benchmark::State& s) { Ledger(s, p, enciphered, false); });
      reg("LedgerDetail", [p, enciphered](benchmark::State& s) { Ledger(s, p, enciphered, true); });
      reg("MonthSummary", [p, enciphered](benchmark::State& s) { MonthSummary(s, p, enciphered); });
      reg("Balances", [p, enciphered](benchmark::State& s) { Balances(s, p, enciphered); });
      reg("CurrentAccounts", [p, enciphered](benchmark::State& s) { CurrentAccounts(s, p, enciphered); });
      for (const auto& [work, fields] : ReferenceFields()) {
        const std::vector<std::string_view>* f = &fields;
        reg(ReferenceName(work), [p, enciphered, f](benchmark::State& s) { Reference(s, p, enciphered, f); });
      }
    }
  }
}


// The journal of the postings the trial balance counts, our totals, and the
// median of three timings of our trial balance.
int ExportJournal(const SizeData& d, const std::string& journalPath, const std::string& totalsPath) {
  std::string journal;
  auto posting = [&](const std::string& side, const std::string& account, double amount) {
    journal += "    " + std::string(side == "真" ? "D:" : "C:") + account + "  " + text::FormatFixed(amount, 2) + "\n";
  };
  {
    std::optional<store::Table> bb = OpenBenchTable(d.folder + "/bb.edb");
    if (!bb) return 1;
    journal += "2023/12/31 opening\n";
    const bool read = bb->Scan([&](const store::RecordView& r) {
      const std::string side = accounts::NormalizedSide(r.Text("方向"));
      if (!side.empty() && !r.Text("总账科目").empty())
        posting(side, r.Text("总账科目"), r.Number("借方金额") - r.Number("贷方金额"));
      return true;
    });
    if (!read) return 1;
    journal += "    Equity:Opening\n\n";
  }
  {
    std::optional<store::Table> pz = OpenBenchTable(d.folder + "/pz.edb");
    if (!pz) return 1;
    double month = -1, number = -1;
    std::int64_t openCents = 0;
    // A voucher the data maker cut at a month's end does not balance; its
    // remainder goes to an account outside the comparison.
    auto close = [&] {
      if (openCents != 0) journal += "    Equity:Cut\n";
      openCents = 0;
    };
    const bool read = pz->Scan([&](const store::RecordView& r) {
      const std::string account = r.Text("总账科目");
      const std::string side = accounts::NormalizedSide(r.Text("方向"));
      if (account.empty() || side.empty()) return true;
      openCents += std::llround((r.Number("借方金额") - r.Number("贷方金额")) * 100);
      if (r.Number("月") != month || r.Number("号") != number) {
        const std::int64_t current = std::llround((r.Number("借方金额") - r.Number("贷方金额")) * 100);
        openCents -= current;
        close();
        openCents = current;
        month = r.Number("月");
        number = r.Number("号");
        char head[64];
        std::snprintf(head, sizeof head, "\n2024/%02d/%02d voucher %d\n", int(month), int(r.Number("日")), int(number));
        journal += head;
      }
      posting(side, account, r.Number("借方金额") - r.Number("贷方金额"));
      return true;
    });
    if (!read) return 1;
    close();
  }
  if (!fs::WriteFile(journalPath, journal)) return 1;
  std::vector<double> times;
  ledgers::TrialBalance t;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    t = ledgers::ComputeTrialBalance(d.folder + "/pz.edb", d.folder, g_material.DatabasePassword(),
                                     ledgers::TrialBalanceKind::YearToDate, 2024, 12);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::string totals;
  for (const auto& line : t.debitSide) totals += "D:" + line.account + " " + text::FormatFixed(line.debit - line.credit, 2) + "\n";
  for (const auto& line : t.creditSide) totals += "C:" + line.account + " " + text::FormatFixed(line.debit - line.credit, 2) + "\n";
  if (!fs::WriteFile(totalsPath, totals)) return 1;
  std::printf("ours_ms=%.1f\n", times[1]);
  return 0;
}

}  // namespace
}  // namespace yj::bench

int main(int argc, char** argv) {
  using namespace yj::bench;
  benchmark::Initialize(&argc, argv);
  std::vector<std::int64_t> sizes = {250'000, 1'000'000};
  std::string dir;
  bool keep = false;
  std::string journal, totals;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--sizes=", 0) == 0) {
      const auto parsed = ParseSizeList(std::string_view(arg).substr(8));
      if (!parsed) {
        std::cerr << "usage: ledger_bench [benchmark flags] [--sizes=N,M] [--dir=FOLDER] [--keep]\n";
        return 2;
      }
      sizes = *parsed;
    } else if (arg.rfind("--dir=", 0) == 0) {
      dir = arg.substr(6);
    } else if (arg.rfind("--journal=", 0) == 0) {
      journal = arg.substr(10);
    } else if (arg.rfind("--totals=", 0) == 0) {
      totals = arg.substr(9);
    } else if (arg == "--keep") {
      keep = true;
    } else {
      std::cerr << "usage: ledger_bench [benchmark flags] [--sizes=N,M] [--dir=FOLDER] [--keep]\n";
      return 2;
    }
  }
  g_material = yj::shell::BuildPasswordMaterial();
  const std::string root = dir.empty() ? yj::fs::MakeTempFolder("yjledger") : dir + "/yjledger";
  yj::fs::SetProgramFolder(root);
  yj::fs::CreateFolder(root + "/lsk");
  for (std::int64_t lines : sizes) {
    SizeData d;
    d.lines = lines;
    if (!BuildSize(d, root)) {
      std::cerr << "building the data failed: " << yj::store::LastStoreError() << "\n";
      return 1;
    }
    std::cout << lines << " lines: busiest account " << d.busiestAccount << "\n";
    g_sizes.push_back(d);
  }
  if (!journal.empty()) {
    const int rc = ExportJournal(g_sizes.front(), journal, totals.empty() ? journal + ".totals" : totals);
    yj::store::CloseAllTables();
    if (!keep) yj::fs::DeleteFolder(root);
    return rc;
  }
  RegisterAll();
  ReferenceRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  yj::store::CloseAllTables();
  if (!keep) yj::fs::DeleteFolder(root);
  return 0;
}
