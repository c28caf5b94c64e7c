// 制作凭证 保存 (SaveDocument) of each shape, with the disk refusing one call
// at each of its calls and then working: in the vouchers mode the first
// document of a year (its year table made inside the change) and one beside
// others; in the statements mode a receipt whose statement table is made
// by it, a staff loan moving a person's balance and an income with no
// partner. Said failed, every table is as before at the next start, the
// disk named and no journal left; said done, as after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/document_save.h"
#include "documents/tests/document_fixture.h"
#include "platform/store/table_files.h"
#include "shell/books/save_recovery.h"
#include "testing/disk_failure.h"
#include "testing/gbk_print.h"
#include "testing/kill_harness.h"

namespace yj::documents {
namespace {

struct Save {
  const char* id;    // the shape
  int makeVouchers;  // 1 the vouchers mode, 0 the statements mode
  // The entry, changed from the fixture's 收货款.
  std::function<void(DocumentEntry&)> entry;
  // Before the runs, on a sound disk.
  std::function<void(DocumentFixture&)> prepare;
};

void PrintTo(const Save& save, std::ostream* out) { *out << save.id; }

// Every table a save may write, with its live records; a table not there
// is said so.
class DocumentTablesTest : public DocumentFixture {
 protected:
  std::string Tables() const {
    std::string all;
    for (const std::string& path :
         {YearDocumentTablePath(m_context.documentsFolder, "2024"), Unit("pz.edb"), m_program / "khk\\khsz.edb",
          m_program / "gyk\\gysz.edb", m_program / "gyk\\yssz.edb", m_program / "dzk\\spdzd.edb",
          m_program / "dzk\\gjdzd.edb"}) {
      if (!fs::FileExists(path).There()) {
        all += path + " is not there\n";
        continue;
      }
      store::Table t;
      all += path + "\n" +
             (t.Open(path, Password()) ? yj::testing::LiveRecords(t) : "does not open: " + t.LastError() + "\n");
    }
    return all;
  }
};

class DocumentDiskFailureTest : public DocumentTablesTest, public ::testing::WithParamInterface<Save> {
 public:
  // Another document of the year saved before, so its year table is there.
  void SaveAnother() {
    DocumentEntry e = Receipt();
    e.number = "SH240301t0";
    e.amount = "120";
    const SaveResult r = SaveDocument(m_context, e);
    ASSERT_TRUE(r.saved) << (r.messages.empty() ? "" : r.messages.front().message);
  }
  void RemoveTable(const char* path) { ASSERT_TRUE(store::DeleteTableFiles(m_program / path)); }
};

const Save Saves[] = {
    {"VouchersFirstOfTheYear", 1, {}, {}},
    {"VouchersBesideOthers", 1, {}, [](DocumentFixture& f) { static_cast<DocumentDiskFailureTest&>(f).SaveAnother(); }},
    {"StatementsReceiptMakingItsStatementTable",
     0,
     {},
     [](DocumentFixture& f) {
       auto& t = static_cast<DocumentDiskFailureTest&>(f);
       t.RemoveTable("dzk\\spdzd.edb");
     }},
    {"StatementsStaffLoan", 0,
     [](DocumentEntry& e) {
       e.typeText = "职工借款";
       e.number = "FJ240307t1";
       e.partner = "王五";
       e.partnerCode = "Y01";
       e.amount = "800";
     },
     [](DocumentFixture& f) { static_cast<DocumentDiskFailureTest&>(f).SaveAnother(); }},
    {"StatementsIncomeWithoutPartner",
     0,
     [](DocumentEntry& e) {
       e.typeText = "其他收入";
       e.number = "ST240307t1";
       e.partner = "张三";
       e.partnerCode = "";
       e.amount = "50";
     },
     {}},
};

TEST_P(DocumentDiskFailureTest, ASaveSaidFailedOnADiskRefusingOneCallLeavesEveryTableAsBefore) {
  const Save& save = GetParam();
  m_context.makeVouchers = save.makeVouchers;
  if (save.prepare) save.prepare(*this);
  if (HasFatalFailure()) return;
  DocumentEntry entry = Receipt();
  if (save.entry) save.entry(entry);
  store::CloseAllTables();
  yj::testing::DiskFailureCheck check;
  check.folder = m_program.Path();
  // A failure the change set took back whole never says that written
  // voucher lines stayed (unless its roll-back was refused too, and the
  // tables are as before only as read through the journal it left).
  std::vector<std::string> untrue;
  check.routine = [&] {
    const std::string before = Tables();
    const SaveResult r = SaveDocument(m_context, entry);
    yj::testing::RoutineEnd end{r.saved, ""};
    for (const shell::Outcome& m : r.messages) end.said += m.message + "\n";
    const bool rollBackRefused = end.said.find("撤销修改也失败") != std::string::npos;
    if (!r.saved && !rollBackRefused && end.said.find("未能撤回") != std::string::npos && Tables() == before)
      untrue.push_back(end.said);
    return end;
  };
  check.recover = [] { ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok); };
  check.snapshot = [this] { return Tables(); };
  check.success = save.makeVouchers ? "保存完成" : "保存成功";
  yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  for (const std::string& said : untrue)
    ADD_FAILURE() << "every table as before, and said: " << yj::testing::ShowGbk(said);
}

// A value the store refuses, in the document record (the last write), in
// the statement line or in the voucher (the first): the save names the
// field, then fails, and every table is as before at the next start.
TEST_F(DocumentTablesTest, AValueTheStoreRefusesIsNamedAndLeavesEveryTableAsBefore) {
  struct Case {
    int makeVouchers;
    std::function<void(DocumentEntry&)> change;
    const char* field;  // named in what is said
  };
  const Case cases[] = {
      {1, [](DocumentEntry& e) { e.reconciliation = "收到\t货款"; }, "对账信息：不能含有制表符"},
      {1, [](DocumentEntry& e) { e.purpose = "货\x01款"; }, "摘要：不能含有控制字符 0x01"},
      {0, [](DocumentEntry& e) { e.preparer = "管\t理员"; }, "制单人：不能含有制表符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    m_context.makeVouchers = c.makeVouchers;
    const std::string before = Tables();
    DocumentEntry e = Receipt();
    c.change(e);
    const SaveResult r = SaveDocument(m_context, e);
    store::CloseAllTables();
    ASSERT_TRUE(shell::RecoverInterruptedSaves(shell::StartupRecoveryFolders()).ok);
    EXPECT_FALSE(r.saved);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_TRUE(r.messages.front().message.starts_with(c.field)) << r.messages.front().message;
    EXPECT_EQ(r.messages.back().message, "保存失败");
    EXPECT_EQ(Tables(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, DocumentDiskFailureTest, ::testing::ValuesIn(Saves),
                         [](const ::testing::TestParamInfo<Save>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace yj::documents
