// The document save killed at every file change and at random moments, in
// both modes: after the next start the voucher table, the year table and
// (statements mode) the partner and statement tables read as before the
// save or as after it, and no voucher key is doubled.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "documents/document_save.h"
#include "documents/tests/document_fixture.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::documents {
namespace {

class DocumentKillTest : public DocumentFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The live records of every table a save may write; a missing table
  // holds none.
  std::string Snapshot() const {
    const std::vector<std::string> tables{YearDocumentTablePath(m_context.documentsFolder, "2024"),
                                          Unit("pz.edb"),
                                          m_program / "khk\\khsz.edb",
                                          m_program / "gyk\\gysz.edb",
                                          m_program / "gyk\\yssz.edb",
                                          m_program / "dzk\\spdzd.edb",
                                          m_program / "dzk\\gjdzd.edb"};
    std::string all;
    for (const std::string& table : tables) {
      all += fs::FileName(table) + ":\n";
      std::map<std::tuple<std::string, std::string, std::string, std::string>, int> keys;
      for (const auto& row : Rows(table)) {
        for (const auto& v : row) all += v + "|";
        all += "\n";
        if (table == Unit("pz.edb") && ++keys[{row[0], row[1], row[3], row[4]}] == 2) all += "DOUBLED KEY\n";
      }
    }
    return all;
  }

  // A payment to 华北纸业, which both modes save.
  SaveResult Save() {
    DocumentEntry e = Receipt();
    e.typeText = "付货款";
    e.number = "FH240307t2";
    e.partner = "华北纸业";
    e.partnerCode = "G01";
    e.amount = "300";
    return SaveDocument(m_context, e);
  }
  void Recover() {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(Unit(""));
    const shell::Outcome recovered = shell::RecoverInterruptedSaves(folders);
    EXPECT_TRUE(recovered.ok) << recovered.message;
  }
};

TEST_P(DocumentKillTest, EveryKillLeavesTheTablesBeforeOrAfterTheSave) {
  m_context.makeVouchers = GetParam();
  yj::testing::KillCheck check;
  check.folder = m_program.Path();
  check.routine = [this] { return Save().saved; };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(out);
  EXPECT_EQ(out.after.find("DOUBLED KEY"), std::string::npos);
}

// A disk that fails at each file change of the save: one that fails leaves
// every table as before and names the disk (never "数据库尚未建立" or another
// reason); one kept past its commit point says its success with what is left
// for the next start, never 保存失败, which would have the document entered
// twice.
TEST_P(DocumentKillTest, ADiskFailingPastTheCommitPointSaysTheSaveWasKept) {
  m_context.makeVouchers = GetParam();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  check.routine = [this] {
    const SaveResult r = Save();
    yj::testing::RoutineEnd end{r.saved, ""};
    for (const shell::Outcome& m : r.messages) end.said += m.message + "\n";
    return end;
  };
  check.recover = [this] { Recover(); };
  check.snapshot = [this] { return Snapshot(); };
  check.lastSteps = 300;  // every file change
  check.onceRuns = 1000;  // and the disk failing once at every call, none skipped
  check.success = GetParam() ? "保存完成" : "保存成功";
  const yj::testing::DiskFailureOutcome out = yj::testing::FailTheDiskPastTheCommit(check);
  yj::testing::ExpectEverySaveSaidAsItEnded(out);
  EXPECT_EQ(out.onceRun, out.onceCalls) << "a call was not tried";
}

// 1: the voucher and the document; 0: the statements mode, which also
// updates the partner's balance and adds a statement line.
INSTANTIATE_TEST_SUITE_P(Modes, DocumentKillTest, ::testing::Values(1, 0));

}  // namespace
}  // namespace yj::documents
