// The voucher routines that write a table beside the voucher saves (those
// are voucher_kill_test's): the apportionment scratch started, cleared and
// renumbered, a voucher made for payroll or a document and undone, the
// voucher table compacted, the print tables. The disk
// refuses one call at each of their calls and then works: said failed,
// every table is as before at the next start and the disk is named; said
// done, as after.
#include <gtest/gtest.h>

#include <functional>

#include "accounts/account_tables.h"
#include "platform/fs/kill_point.h"
#include "shell/books/book_tables.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_print.h"
#include "vouchers/voucher_save.h"

namespace yj::vouchers {
namespace {

class VoucherTablesDiskFailureTest;

struct Write {
  const char* id;
  const char* name;  // what the window or caller calls it
  std::function<void(VoucherTablesDiskFailureTest&)> prepare;
  std::function<yj::testing::RoutineEnd(VoucherTablesDiskFailureTest&)> run;
};

void PrintTo(const Write& write, std::ostream* out) { *out << write.id; }

class VoucherTablesDiskFailureTest : public VoucherFixture, public ::testing::WithParamInterface<Write> {
 public:
  void SetUp() override {
    VoucherFixture::SetUp();
    ASSERT_TRUE(fs::CreateFolder(m_ftk));
    ASSERT_TRUE(fs::CreateFolder(m_program / "lsk"));
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10),
              Line(2024, 3, 2, 1, "现金", 20, 0), Line(2024, 3, 2, 2, "银行存款", 0, 20),
              Line(2023, 3, 9, 1, "现金", 1, 0)});
    // 管理费用: multi-column, its template, voucher 2 apportioned.
    AddRow(m_unit + "\\管理费用fzpz.edb", {2024, 3, 1, 2, "旧", 20, 0, 0, 1, "真", 5, 15});
    ASSERT_TRUE(store::CreateTable(m_unit + "\\管理费用fzpzmb.edb", accounts::ApportionedLineFields({"工资", "房租"}),
                                   Password()));
  }

  void AddRow(const std::string& path, std::vector<store::Value> values) {
    if (!fs::FileExists(path).There()) {
      ASSERT_TRUE(store::CreateTable(path, accounts::ApportionedLineFields({"工资", "房租"}), Password()));
    }
    store::Table t;
    ASSERT_TRUE(t.Open(path, Password()));
    ASSERT_TRUE(t.AddRecord(values));
    ASSERT_TRUE(t.Close());
  }
  // The scratch rows of a voucher of three lines, over two accounts.
  void ScratchRows() {
    for (int row = 1; row <= 3; ++row) {
      AddRow(m_ftk + "\\管理费用lspz.edb", {2024, 3, 15, 3, "管" + std::to_string(row), row, 0, 0, row, "真", row, 0});
      AddRow(m_ftk + "\\办公费lspz.edb", {2024, 3, 15, 3, "办" + std::to_string(row), row, 0, 0, row, "真", 0, row});
    }
  }
  void FlagLine(int record) {
    store::Table t;
    ASSERT_TRUE(t.Open(VoucherPath(), Password()));
    ASSERT_TRUE(t.GoTo(record) && t.MarkDeleted() && t.Close());
  }

  using VoucherFixture::Password;
  using VoucherFixture::VoucherPath;
  VoucherBooks Books() const { return {{m_unit, m_material.DatabasePassword(), "", "张三"}}; }
  static NewVoucher Wages(std::optional<ReplaceKey> replace = {}) {
    NewVoucher v{2024, 3, 31, "张三", {}, std::move(replace)};
    v.lines.push_back({"发工资", "管理费用", "", 30, 0, "真"});
    v.lines.back().payrollAccount = "gz1";
    v.lines.push_back({"发工资", "现金", "", 0, 30, "假"});
    v.lines.back().payrollAccount = "gz1";
    return v;
  }
  static yj::testing::RoutineEnd Said(const Status& s) { return {s.ok, s.error}; }
  static yj::testing::RoutineEnd Said(const shell::Outcome& o) { return {o.ok, o.message}; }
  // A routine answering with a flag only: its failure is the store's last error.
  static yj::testing::RoutineEnd Said(bool ok) { return {ok, ok ? std::string() : store::LastStoreError()}; }

  // Every table of the unit, the apportionment scratch and the print
  // tables' work folder: its live records, and for pz.edb how many it holds flagged too
  // (its compaction changes nothing else; other tables' flagged rows are
  // purged after their change is kept, when the disk lets them).
  std::string State() const {
    std::string all;
    for (const std::string& folder : {m_unit, m_ftk, m_program / "lsk", shell::WorkTableFolderPath()})
      for (const std::string& name : fs::ListFiles(folder, "*.edb").Names()) {
        store::Table t;
        if (!t.Open(fs::JoinPath(folder, name), Password())) {
          all += name + ": cannot open: " + t.LastError() + "\n";
          continue;
        }
        all += name + (name == "pz.edb" ? " " + std::to_string(t.RecordCount()) : std::string()) + "\n" +
               yj::testing::LiveRecords(t);
      }
    return all;
  }

  std::string m_ftk = m_program / "ftk";
  std::optional<AddedVoucher> m_added;
  std::string m_leftOut;
};

const Write Writes[] = {
    {"PrepareApportionmentScratchLoaded",
     "分摊 of a loaded voucher's line: its rows copied",
     {},
     [](VoucherTablesDiskFailureTest& f) {
       return f.Said(PrepareApportionmentScratch(f.Books(), "管理费用", f.m_ftk + "\\管理费用lspz.edb", true, 2024, 3,
                                                 2, f.m_leftOut));
     }},
    {"PrepareApportionmentScratchNew",
     "分摊 of a new line: an empty scratch from the template",
     {},
     [](VoucherTablesDiskFailureTest& f) {
       return f.Said(PrepareApportionmentScratch(f.Books(), "管理费用", f.m_ftk + "\\管理费用lspz.edb", false, 2024, 3,
                                                 3, f.m_leftOut));
     }},
    {"ClearLineApportionment", "a line given a multi-column account afresh",
     [](VoucherTablesDiskFailureTest& f) { f.ScratchRows(); },
     [](VoucherTablesDiskFailureTest& f) {
       return f.Said(ClearLineApportionment(f.Books(), f.m_ftk + "\\管理费用lspz.edb", 2));
     }},
    {"RekeyScratchRows", "删行: the scratch rows below renumbered in every scratch table",
     [](VoucherTablesDiskFailureTest& f) { f.ScratchRows(); },
     [](VoucherTablesDiskFailureTest& f) { return f.Said(RekeyScratchRows(f.m_ftk, 2, f.Password())); }},
    {"AddVoucher",
     "a payroll or document voucher made",
     {},
     [](VoucherTablesDiskFailureTest& f) {
       const Result<AddedVoucher> added = AddVoucher(f.Books().unit, f.Wages());
       return yj::testing::RoutineEnd{added.ok(), added.ok() ? std::string() : added.error()};
     }},
    {"AddVoucherReplacing", "a payroll voucher made again over the month's",
     [](VoucherTablesDiskFailureTest& f) { ASSERT_TRUE(AddVoucher(f.Books().unit, f.Wages()).ok()); },
     [](VoucherTablesDiskFailureTest& f) {
       NewVoucher again = f.Wages(ReplaceKey{2024, 3, "gz1"});
       again.lines[0].debit = again.lines[1].credit = 40;
       const Result<AddedVoucher> added = AddVoucher(f.Books().unit, again);
       return yj::testing::RoutineEnd{added.ok(), added.ok() ? std::string() : added.error()};
     }},
    {"UndoVoucher", "a made voucher taken back",
     [](VoucherTablesDiskFailureTest& f) {
       const Result<AddedVoucher> added = AddVoucher(f.Books().unit, f.Wages());
       ASSERT_TRUE(added.ok());
       f.m_added = *added;
     },
     [](VoucherTablesDiskFailureTest& f) { return f.Said(UndoVoucher(f.Books().unit, *f.m_added)); }},
    {"CompactVoucherTable", "the voucher table's flagged lines purged",
     [](VoucherTablesDiskFailureTest& f) { f.FlagLine(5); },
     [](VoucherTablesDiskFailureTest& f) { return f.Said(CompactVoucherTable(f.VoucherPath(), f.Password(), true)); }},
    {"QueryVoucherNumbers",
     "凭证打印 查询",
     {},
     [](VoucherTablesDiskFailureTest& f) { return f.Said(QueryVoucherNumbers(f.Books().unit, "2024", "3").outcome); }},
    {"PrepareSelectedVouchers", "凭证打印 选择打印",
     [](VoucherTablesDiskFailureTest& f) { ASSERT_TRUE(QueryVoucherNumbers(f.Books().unit, "2024", "3").outcome); },
     [](VoucherTablesDiskFailureTest& f) {
       return f.Said(PrepareSelectedVouchers(f.Books().unit, {"1", "2"}, {true, true}).outcome);
     }},
    {"PrepareAllVouchers",
     "凭证打印 全部连打",
     {},
     [](VoucherTablesDiskFailureTest& f) {
       return f.Said(PrepareAllVouchers(f.Books().unit, "2024", "3", "3").outcome);
     }},
    {"PrepareCurrentVoucher",
     "凭证 打印 of the voucher shown",
     {},
     [](VoucherTablesDiskFailureTest& f) { return f.Said(PrepareCurrentVoucher(f.Books().unit, 2024, 3, 2).outcome); }},
};

TEST_P(VoucherTablesDiskFailureTest, AWriteSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  const Write& write = GetParam();
  if (write.prepare) write.prepare(*this);
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [&] { return write.run(*this); };
  check.recover = [this] { ASSERT_TRUE(shell::RecoverInterruptedSaves({m_unit, m_ftk}).ok); };
  check.snapshot = [this] { return State(); };
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
}

// 分摊 and a line given another account, with the look at the line's
// scratch refused: the apportionment typed so far is neither copied over
// from the side table nor started empty, nor taken as cleared; each says
// the disk's reason with the scratch named.
TEST_F(VoucherTablesDiskFailureTest, ARefusedLookAtTheScratchKeepsItAndSaysTheDisk) {
  using fs::detail::FileOp;
  ScratchRows();
  const std::string scratch = m_ftk + "\\管理费用lspz.edb";
  const std::pair<const char*, std::function<Status()>> routines[] = {
      {"分摊", [&] { return PrepareApportionmentScratch(Books(), "管理费用", scratch, true, 2024, 3, 2, m_leftOut); }},
      {"另选科目", [&] { return ClearLineApportionment(Books(), scratch, 2); }},
  };
  for (const auto& [name, run] : routines) {
    const std::string before = State();
    fs::detail::FailOnceForTesting(FileOp::Stat, 1);  // its first call: the look at the scratch
    const Status done = run();
    fs::detail::FailOnceForTesting(FileOp::Stat, 0);
    EXPECT_FALSE(done.ok) << name;
    EXPECT_NE(done.error.find("不能查看（磁盘读写错误）"), std::string::npos) << name << ": " << done.error;
    EXPECT_NE(done.error.find("管理费用lspz.edb"), std::string::npos) << name << ": " << done.error;
    EXPECT_EQ(State(), before) << name;
  }
}

// 删行 killed at each of its file changes: the next start (the folders it
// recovers, not the scratch folder named by hand) finds every scratch table
// renumbered or every one as before, never some of each.
TEST_F(VoucherTablesDiskFailureTest, ARenumberingKilledPartWayIsTakenBackByTheNextStart) {
  ScratchRows();
  store::CloseAllTables();
  yj::testing::KillCheck check;
  check.folder = m_program.Path();
  check.routine = [this] { return RekeyScratchRows(m_ftk, 2, Password()).ok; };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok); };
  check.snapshot = [this] { return State(); };
  check.randomKills = 4;
  check.rollBackLevels = 1;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

INSTANTIATE_TEST_SUITE_P(Writes, VoucherTablesDiskFailureTest, ::testing::ValuesIn(Writes),
                         [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::vouchers
