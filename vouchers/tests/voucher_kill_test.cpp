// Voucher save, modification and deletion killed at every file change and
// at random moments: after the next opening of the unit every table reads
// as before the write or as after it, and no voucher key is doubled.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "accounts/account_tables.h"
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
  WriteResult Perform() {
    LoadedVoucher loaded{2, LoadVoucherLines(m_state.books, 2, m_leftOut).value()};
    if (loaded.lines.size() != 2) return {};
    loaded.lines[0].color = "真假";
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

  // Every table of the unit: its live records, and a mark where a voucher
  // key (year, month, number, line) of pz.edb is doubled.
  std::string Snapshot() const {
    std::string all;
    for (const std::string& file : fs::ListFiles(m_unit, "*.edb")) {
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
  check.routine = [this] {
    const WriteResult r = Perform();
    yj::testing::RoutineEnd end{r.ok, ""};
    for (const shell::Outcome& m : r.messages) end.said += m.message + "\n";
    return end;
  };
  check.reload = [this] {
    m_year = LoadYear(m_state.books, 2024);
    m_month = LoadMonth(m_state.books, 2024, 3);
  };
  check.recover = [this] { EXPECT_TRUE(shell::RecoverInterruptedSaves({m_unit}).ok); };
  check.snapshot = [this] { return Snapshot(); };
  // Every file change of the write: a modification, which compacts pz.edb
  // after its commit (its flagged lines pass a tenth), makes some ninety.
  check.lastSteps = 100;
  check.onceRuns = 1000;  // the disk refusing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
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
