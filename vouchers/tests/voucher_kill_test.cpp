// Voucher save, modification and deletion killed at every file change and
// at random moments: after the next opening of the unit every table reads
// as before the write or as after it, and no voucher key is doubled.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "accounts/account_tables.h"
#include "platform/fs/kill_point.h"
#include "platform/text/delimited_text.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"
#include "vouchers/tests/voucher_fixture.h"
#include "vouchers/voucher_save.h"

namespace yj::vouchers {
namespace {

enum class Write { Save, SaveNewSideTable, Modify, Delete };

class VoucherKillTest : public VoucherFixture, public ::testing::WithParamInterface<Write> {
 protected:
  void SetUp() override {
    VoucherFixture::SetUp();
    ASSERT_TRUE(fs::CreateFolder(m_ftk));
    AddLines({Line(2024, 3, 1, 1, "现金", 10, 0), Line(2024, 3, 1, 2, "银行存款", 0, 10),
              Line(2024, 3, 2, 1, "管理费用", 20, 0), Line(2024, 3, 2, 2, "银行存款", 0, 20)});
    AddRow(m_unit + "\\管理费用fzpz.edb", {2024, 3, 1, 2, "旧", 20, 0, 0, 1, "真", 5, 15});
    // The apportionment of the new lines (管理费用 as 3, 差旅费 as 3).
    AddRow(m_ftk + "\\管理费用lspz.edb", {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 10, 20});
    AddRow(m_ftk + "\\差旅费lspz.edb", {2024, 3, 15, 3, "新", 30, 0, 0, 1, "真", 12, 18});
    m_state.books.unit = {m_unit, m_material.DatabasePassword(), "", "张三"};
    m_state.scratchFolder = m_ftk;
    m_state.year = &m_year;
    m_state.month = &m_month;
    m_year = LoadYear(m_state.books, 2024);
    ASSERT_TRUE(m_year.ok()) << m_year.error();
    m_month = LoadMonth(m_state.books, 2024, 3);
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
  static VoucherLine Typed(std::string account, double debit, double credit, int row, bool spread = false) {
    VoucherLine l = Line(0, 0, 0, row, std::move(account), debit, credit);
    l.maker.clear();
    if (spread) l.color = "真假";
    return l;
  }
  VoucherHeader Header(std::string number) {
    return VoucherHeader{"2024", "3", "15", std::move(number), "2", "王主管", "李出纳", "赵审核", "张三"};
  }

  bool Run() { return Perform().ok; }
  // Voucher 2 as the window loads it, its 管理费用 line apportioned.
  LoadedVoucher Loaded() {
    LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
    if (loaded.lines.size() == 2) loaded.lines[0].color = "真假";
    return loaded;
  }
  WriteResult Perform() { return Perform(Loaded()); }
  WriteResult Perform(const LoadedVoucher& loaded) {
    if (loaded.lines.size() != 2) return {};
    switch (GetParam()) {
      case Write::Save:
        return SaveNewVoucher(m_state, Header("3"), {Typed("管理费用", 30, 0, 1, true), Typed("银行存款", 0, 30, 2)});
      case Write::SaveNewSideTable:
        return SaveNewVoucher(m_state, Header("3"), {Typed("差旅费", 30, 0, 1, true), Typed("银行存款", 0, 30, 2)});
      case Write::Modify:
        return ModifyVoucher(m_state, Header("2"), {Typed("现金", 25, 0, 1), Typed("银行存款", 0, 25, 2)}, loaded);
      case Write::Delete: return DeleteVoucher(m_state, Header("2"), loaded);
    }
    return {};
  }

  // The folder put back from `kept` and voucher 2 loaded again on a sound
  // disk, as the window holds it before the write.
  bool PutBack(const std::string& kept) {
    store::CloseAllTables();
    if (!fs::DeleteFolder(m_program.Path()) || !fs::CopyFolderTree(kept, m_program.Path())) return false;
    m_year = LoadYear(m_state.books, 2024);
    m_month = LoadMonth(m_state.books, 2024, 3);
    m_loaded = Loaded();
    return true;
  }
  // The write of the voucher loaded last, and what it said.
  yj::testing::RoutineEnd WriteLoaded() {
    const WriteResult r = Perform(*m_loaded);
    yj::testing::RoutineEnd end{r.ok, ""};
    for (const shell::Outcome& m : r.messages) end.said += m.message + "\n";
    return end;
  }

  // Every table of the unit: its live records, and a mark where a voucher
  // key (year, month, number, line) of pz.edb is doubled.
  std::string Snapshot() const {
    std::string all;
    for (const std::string& file : fs::ListFiles(m_unit, "*.edb").Names()) {
      const std::string name = fs::FileName(file);
      all += name + ":\n";
      store::Table t;
      if (!t.Open(fs::JoinPath(m_unit, name), Password())) {
        all += "cannot open: " + t.LastError() + "\n";
        continue;
      }
      std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, int> keys;
      EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
        if (r.IsDeleted()) return true;
        for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
        all += "\n";
        if (name == "pz.edb" && ++keys[{r.Int(1), r.Int(2), r.Int(4), r.Int(5)}] == 2) all += "DOUBLED KEY\n";
        return true;
      }));
    }
    return all;
  }

  std::string m_ftk = m_program / "ftk";
  Result<YearIndex> m_year = Result<YearIndex>::Failed("not read yet");
  Result<MonthList> m_month = Result<MonthList>::Failed("not read yet");
  VoucherWindowState m_state;
  std::string m_leftOut;  // what LoadVoucherLines read the view without
  std::optional<LoadedVoucher> m_loaded;  // PutBack's
};

TEST_P(VoucherKillTest, EveryKillLeavesTheUnitBeforeOrAfterTheWrite) {
  yj::testing::KillCheck check;
  check.folder = m_program.Path();
  check.routine = [this] { return Run(); };
  check.recover = [this] {
    const shell::Outcome recovered = shell::RecoverInterruptedSaves({m_unit});
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [this] { return Snapshot(); };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
  EXPECT_EQ(out.after.find("DOUBLED KEY"), std::string::npos);
}

// A disk that fails at each file change of a write, from the first: a write
// kept past its commit point says its success, never a failure that would
// have the operator enter the voucher again; one that failed names the
// refused disk call, also when the table it failed at could not be put back
// and its journal stays for the next opening (testing/disk_failure.h).
TEST_P(VoucherKillTest, ADiskFailingPastTheCommitPointSaysTheWriteWasKept) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  // The voucher is loaded on a sound disk, as the window holds it before
  // the write; the write's own calls are the ones refused.
  m_loaded = Loaded();
  check.routine = [this] { return WriteLoaded(); };
  check.reload = [this] {
    m_year = LoadYear(m_state.books, 2024);
    m_month = LoadMonth(m_state.books, 2024, 3);
    m_loaded = Loaded();
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({m_unit}).ok); };
  check.snapshot = [this] { return Snapshot(); };
  // Every file change of the write: a modification, which compacts pz.edb
  // after its commit (its flagged lines pass a tenth), makes some ninety.
  check.lastSteps = 100;
  check.onceRuns = 1000;  // the disk refusing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// The disk refusing one look (a stat) at each call of the write, then
// working, with the next opening of the unit after each run: said done,
// every table as after it, the split rows with the voucher; said failed,
// every table as before, the disk's reason given with the file it could not
// look at. A side table whose look fails is neither passed over (a deleted
// voucher's split rows would stay for the next voucher of its number) nor
// made afresh over its rows, and a scratch table whose look fails is not
// said to be an apportionment missing.
TEST_P(VoucherKillTest, ALookRefusedAtEachCallLeavesTheUnitBeforeOrAfter) {
  using fs::detail::FileOp;
  store::CloseAllTables();
  const std::string kept = fs::MakeTempFolder("voucher-looks");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_program.Path(), kept));
  const auto putBack = [&] { return PutBack(kept); };
  const auto write = [this] { return WriteLoaded(); };
  const std::string before = Snapshot();
  m_loaded = Loaded();
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(write, calls).ok);
  const std::string after = Snapshot();
  ASSERT_NE(before, after);

  std::string saidFailed;  // what the failed runs said, one line each
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    store::CloseAllTables();
    ASSERT_TRUE(shell::RecoverInterruptedSaves({m_unit}).ok);
    const std::string now = Snapshot();
    if (end.ok) {
      EXPECT_EQ(now, after) << refused.Named() << "said done: " << end.said;
    } else {
      EXPECT_EQ(now, before) << refused.Named() << "said failed: " << end.said;
      saidFailed += end.said + "\n";
    }
  };
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(calls, {{FileOp::Stat}}, putBack, write, judge), 0);
  fs::DeleteFolder(kept);
  // The looks at the side table and at the scratch table were among the
  // refused ones, each said with the disk's reason and its file.
  const auto saidWithTheDisk = [&](const std::string& file) {
    for (const std::string& line : text::SplitText(saidFailed, "\n"))
      if (line.find("不能查看（磁盘读写错误）") != std::string::npos && line.find(file) != std::string::npos)
        return true;
    return false;
  };
  const bool newSide = GetParam() == Write::SaveNewSideTable;
  EXPECT_TRUE(saidWithTheDisk(newSide ? "差旅费fzpz.edb" : "管理费用fzpz.edb")) << saidFailed;
  if (GetParam() == Write::Save || newSide)
    EXPECT_TRUE(saidWithTheDisk(newSide ? "差旅费lspz.edb" : "管理费用lspz.edb")) << saidFailed;
  EXPECT_EQ(saidFailed.find("没有分摊"), std::string::npos) << saidFailed;
}

// A write said done with the disk refusing one call of any kind at each
// call in turn leaves no table journal in the unit folder: the working
// copies' too are settled before the write says so (a journal whose
// removal the disk refused stays, overwritten, until its table is opened
// again, and nothing else opens the copies: the next month shown makes
// them again).
TEST_P(VoucherKillTest, AWriteSaidDoneUnderOneRefusedCallLeavesNoJournal) {
  using fs::detail::FileOp;
  store::CloseAllTables();
  const std::string kept = fs::MakeTempFolder("voucher-journals");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_program.Path(), kept));
  const auto putBack = [&] { return PutBack(kept); };
  const auto write = [this] { return WriteLoaded(); };
  m_loaded = Loaded();
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(write, calls).ok);
  int done = 0;
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
    if (!end.ok) return;
    ++done;
    EXPECT_EQ(fs::ListFiles(m_unit, "*.ejn").Names(), std::vector<std::string>{}) << refused.Named();
  };
  const auto plan = yj::testing::EveryCallOf(yj::testing::ChangeKinds);
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(calls, plan, putBack, write, judge), 0);
  fs::DeleteFolder(kept);
  EXPECT_GT(done, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, VoucherKillTest,
                         ::testing::Values(Write::Save, Write::SaveNewSideTable, Write::Modify, Write::Delete),
                         [](const ::testing::TestParamInfo<Write>& info) {
                           switch (info.param) {
                             case Write::Save: return "Save";
                             case Write::SaveNewSideTable: return "SaveNewSideTable";
                             case Write::Modify: return "Modify";
                             case Write::Delete: return "Delete";
                           }
                           return "";
                         });

}  // namespace
}  // namespace yj::vouchers
