// The save: the document record and its voucher, the refusals that write
// nothing, the statements mode and a failure at each write.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/general_accounts.h"
#include "documents/document_save.h"
#include "documents/tests/document_fixture.h"
#include "platform/fs/kill_point.h"
#include "platform/store/change_set.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/save_recovery.h"
#include "testing/damaged_records.h"
#include "testing/posting_books.h"

namespace yj::documents {
namespace {

class DocumentSaveTest : public DocumentFixture {
 protected:
  std::string YearPath() const { return YearDocumentTablePath(m_context.documentsFolder, "2024"); }
  std::vector<std::string> Texts(const SaveResult& r) const {
    std::vector<std::string> out;
    for (const auto& m : r.messages) out.push_back(m.message);
    return out;
  }
  // Every table a save may write.
  std::vector<std::string> Tables() const {
    return {YearPath(), Unit("pz.edb"), m_program / "khk\\khsz.edb", m_program / "gyk\\gysz.edb",
            m_program / "gyk\\yssz.edb", m_program / "dzk\\spdzd.edb", m_program / "dzk\\gjdzd.edb"};
  }
  std::vector<std::string> Snapshot() const {
    std::vector<std::string> out;
    for (const auto& t : Tables()) {
      out.push_back(Bytes(t));
      out.push_back(Bytes(fs::ReplaceExtension(t, ".edt")));
    }
    return out;
  }
};

TEST_F(DocumentSaveTest, KeepsTheDocumentAndPostsItsVoucher) {
  using vouchers::VoucherLine;
  std::vector<VoucherLine> earlier;
  for (int n = 1; n <= 4; ++n) {
    VoucherLine l;
    l.year = 2024;
    l.month = 3;
    l.number = n;
    earlier.push_back(l);
  }
  VoucherLine other;
  other.year = 2023;
  other.month = 3;
  other.number = 7;
  earlier.push_back(other);
  yj::testing::PostingBooks(Unit(""), Password()).AddVoucherLines(earlier);

  DocumentEntry e = Receipt();
  e.amount = text::NumberToText(0.1 + 0.2);
  e.fundType = 1;
  e.bank = "基本户";
  const SaveResult r = SaveDocument(m_context, e);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(Texts(r), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(r.voucherNumber, 5);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5].account, "银行存款");
  EXPECT_EQ(lines[5].detail, "基本户");
  EXPECT_TRUE(text::MoneyEqual(lines[5].debit, 0.3));
  EXPECT_EQ(lines[6].account, "应收账款");
  EXPECT_EQ(lines[6].detail, "东方商行");
  EXPECT_TRUE(lines[6].autoMade);
  EXPECT_EQ(lines[6].maker, "管理员");
  EXPECT_EQ(lines[6].sourceNumber, "SH240307t1");
  EXPECT_EQ(lines[6].number, 5);

  const auto docs = Rows(YearPath());
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0][1], "SH240307t1");
  EXPECT_EQ(docs[0][2], "东方商行");
  EXPECT_EQ(docs[0][3], "0.3");
  EXPECT_EQ(docs[0][4], "收到货款");
  EXPECT_EQ(docs[0][5], "$$$$管理员$货款$$$$0");

  // The same number again is refused, and nothing more is written.
  const auto before = Snapshot();
  EXPECT_EQ(Texts(SaveDocument(m_context, e)), std::vector<std::string>{"编号重复，不能保存"});
  EXPECT_EQ(Snapshot(), before);
}

// The partner accounts are what the chart's codes say: after 科目设置 gives
// 应收账款, 应付账款 and 其他应收款 other names (the chart keeps their codes),
// a document posts its partner line on the account of the code under its
// new name, with the partner as its detail, and passes the posting
// service's partner check.
TEST_F(DocumentSaveTest, ADocumentPostsOnThePartnerAccountOfItsCodeWhateverItIsNamedNow) {
  const shell::AccountingContext chart{m_context.books};
  const struct {
    const char *type, *partner, *code, *account, *renamed, *accountCode, *shortcut;
  } cases[] = {{"收货款", "东方商行", "K01", "应收账款", "应收帐款", "1122", "yszk"},
               {"付货款", "华北纸业", "G01", "应付账款", "应付帐款", "2202", "yfzk"},
               {"职工借款", "王五", "Y01", "其他应收款", "其它应收款", "1221", "qtysk"}};
  for (const auto& c : cases) {
    Add(Unit("zzkm.edb"), [&](store::Table& t) {
      EXPECT_TRUE(t.ReplaceWhere([&](const store::RecordView& r) { return r.Text("总账科目") == c.account; }, "编号",
                                 c.accountCode));
    });
    store::CloseAllTables();
    const shell::Outcome renamed = accounts::ModifyGeneralAccount(
        chart, c.account, {c.renamed, c.shortcut, c.accountCode, "真", accounts::AccountKind::Plain});
    ASSERT_TRUE(renamed.ok) << renamed.message;
    store::CloseAllTables();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DocumentEntry e = Receipt();
    e.typeText = c.type;
    e.partner = c.partner;
    e.partnerCode = c.code;
    e.number = std::string("DZ") + c.code;
    const SaveResult r = SaveDocument(m_context, e);
    EXPECT_TRUE(r.saved) << (r.messages.empty() ? "" : r.messages.front().message);
    const auto lines = Lines();
    const auto partner = std::find_if(lines.begin(), lines.end(), [&](const vouchers::VoucherLine& l) {
      return l.sourceNumber == e.number && l.account == c.renamed;
    });
    ASSERT_NE(partner, lines.end());
    EXPECT_EQ(partner->detail, c.partner);
    EXPECT_TRUE(text::MoneyEqual(partner->debit + partner->credit, 500));
  }
}

// Which account a partner line stands on is the chart's codes' answer: the
// account that carries the code, one with no code by its name; an account
// left under a partner account's name with another code is no partner
// account. A code two accounts answer for, or none, is said, naming them,
// and nothing is written, whatever order the table holds the accounts in.
// A type that posts no partner line does not ask.
TEST_F(DocumentSaveTest, APartnerCodeDecidesTheAccountAndTwoAccountsOfOneCodeAreSaid) {
  const shell::AccountingContext chart{m_context.books};
  const std::pair<const char*, const char*> codes[] = {
      {"现金", "1001"},     {"银行存款", "1002"},   {"应收账款", "1122"}, {"其他应收款", "1221"},
      {"管理费用", "6602"}, {"营业外收入", "6301"}, {"应付账款", "2202"}};
  Add(Unit("zzkm.edb"), [&](store::Table& t) {
    for (const auto& [account, code] : codes)
      EXPECT_TRUE(
          t.ReplaceWhere([&](const store::RecordView& r) { return r.Text("总账科目") == account; }, "编号", code));
  });
  store::CloseAllTables();
  for (const accounts::GeneralAccountInput& added :
       {accounts::GeneralAccountInput{"短期借款", "dqjk", "2001", "假"},
        accounts::GeneralAccountInput{"其他业务收入", "qtywsr", "6051", "假"}})
    ASSERT_TRUE(accounts::AddGeneralAccount(chart, added).ok);
  store::CloseAllTables();
  const std::string keptChart = Bytes(Unit("zzkm.edb")), keptMemos = Bytes(Unit("zzkm.edt"));

  // 科目设置's 修改, 保存 and 删除, and a code the editor would refuse.
  const auto modify = [&](const char* from, const char* to, const char* code) {
    const shell::Outcome done = accounts::ModifyGeneralAccount(chart, from, {to, "xg", code, "真"});
    EXPECT_TRUE(done.ok) << done.message;
  };
  const auto remade = [&](const char* account, const char* code) {
    EXPECT_TRUE(accounts::DeleteGeneralAccount(chart, account).ok);
    EXPECT_TRUE(accounts::AddGeneralAccount(chart, {account, "cj", code, "真"}).ok);
  };
  const auto forceCode = [&](const char* account, const char* code) {
    Add(Unit("zzkm.edb"), [&](store::Table& t) {
      EXPECT_TRUE(
          t.ReplaceWhere([&](const store::RecordView& r) { return r.Text("总账科目") == account; }, "编号", code));
    });
  };
  const std::string clashPayable =
      "科目表中有2个科目都算作编号2202的往来科目（应付账款）：“应付帐款”（编号2202）、“应付账款”（没有编号），"
      "不能保存。请在科目设置中改正编号或名称，只留一个";
  const std::string missingLent =
      "科目表中没有编号1221的往来科目（其他应收款），不能保存。请在科目设置中给往来科目填上这个编号";
  struct Case {
    const char* what;
    std::function<void()> change;
    const char *type, *partner, *code;
    std::string posted;  // the account of the partner line, or the refusal
    bool saved;
  };
  const std::vector<Case> cases = {
      {"the loan account renamed 应付账款 without a code beside the renamed 2202",
       [&] { modify("应付账款", "应付帐款", "2202"), modify("短期借款", "应付账款", ""); }, "付货款", "戊公司", "G01",
       clashPayable, false},
      {"the loan account renamed 应付账款 under its own code",
       [&] { modify("应付账款", "应付帐款", "2202"), modify("短期借款", "应付账款", "2001"); }, "付货款", "戊公司",
       "G01", "应付帐款", true},
      {"应收账款 without a code, 1122 given to 其他业务收入",
       [&] { modify("应收账款", "应收账款", ""), modify("其他业务收入", "其他业务收入", "1122"); }, "收货款", "丙公司",
       "K01",
       "科目表中有2个科目都算作编号1122的往来科目（应收账款）：“应收账款”（没有编号）、“其他业务收入”（编号1122），"
       "不能保存。请在科目设置中改正编号或名称，只留一个",
       false},
      {"two accounts of the code 1122", [&] { forceCode("其他业务收入", "1122"); }, "收货款", "丙公司", "K01",
       "科目表中有2个科目都算作编号1122的往来科目（应收账款）：“应收账款”（编号1122）、“其他业务收入”（编号1122），"
       "不能保存。请在科目设置中改正编号或名称，只留一个",
       false},
      {"应收账款 without a code and none other of 1122", [&] { modify("应收账款", "应收账款", ""); }, "收货款",
       "丙公司", "K01", "应收账款", true},
      {"其他应收款 deleted and made again under another code", [&] { remade("其他应收款", "1231"); }, "职工借款",
       "王五", "Y01", missingLent, false},
      {"the same, settling a loan", [&] { remade("其他应收款", "1231"); }, "借款报销", "王五", "Y01", missingLent,
       false},
      {"a type without partner lines beside a clash", [&] { forceCode("其他业务收入", "1122"); }, "其他收入", "张三",
       "", "营业外收入", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs::WriteFile(Unit("zzkm.edb"), keptChart));
    ASSERT_TRUE(fs::WriteFile(Unit("zzkm.edt"), keptMemos));
    c.change();
    store::CloseAllTables();
    DocumentEntry e = Receipt();
    e.typeText = c.type;
    e.partner = c.partner;
    e.partnerCode = c.code;
    e.number = "HB" + std::to_string(++n);
    e.expenseAmount = "300";
    e.lastAmount = "1000";
    e.expenseDetail = "办公费";
    e.balanceChoice = ReturnsCash;
    const auto before = Snapshot();
    const SaveResult r = SaveDocument(m_context, e);
    store::CloseAllTables();
    if (!c.saved) {
      EXPECT_FALSE(r.saved);
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0].message, c.posted);
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    EXPECT_TRUE(r.saved) << (r.messages.empty() ? "" : r.messages.front().message);
    const auto lines = Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const vouchers::VoucherLine& l) {
      return l.sourceNumber == e.number && l.account == c.posted && (!*c.code || l.detail == c.partner);
    }));
  }
}

TEST_F(DocumentSaveTest, RefusalsWriteNothing) {
  struct Case {
    std::function<void(DocumentEntry&)> change;
    const char* message;
    int icon;
  };
  const std::vector<Case> cases = {
      {[](DocumentEntry& e) { e.typeText.clear(); }, "没有保存的内容", 32},
      {[](DocumentEntry& e) { e.typeText = "————"; }, "请选择类型名称", 16},
      {[](DocumentEntry& e) { e.number.clear(); }, "请填写单据编号", 32},
      {[](DocumentEntry& e) { e.number = "   "; }, "请填写单据编号", 32},
      {[](DocumentEntry& e) { e.typeText = "借款报销"; }, "请确定一种资金平衡情况", 32},
      {[](DocumentEntry& e) {
         e.typeText = "借款报销";
         e.balanceChoice = 0;
         e.expenseAmount = "900";
         e.amount = "200";
         e.lastAmount = "1000";
         e.expenseDetail = "办公费";
       },
       "资金平衡选择错误", 0},
      {[](DocumentEntry& e) { e.day = "8"; }, "年、月、日与日期框的日期不一致，请重新选择日期", 16},
      {[](DocumentEntry& e) {
         e.fundType = 1;
         e.bank = "外币户";
       },
       "银行存款下没有银行账号“外币户”，不能保存", 16},
      {[](DocumentEntry& e) {
         e.typeText = "日常报销";
         e.partner = "差旅费";
       },
       "管理费用下没有费用科目“差旅费”，不能保存", 16},
  };
  const auto before = Snapshot();
  for (const auto& c : cases) {
    DocumentEntry e = Receipt();
    c.change(e);
    const SaveResult r = SaveDocument(m_context, e);
    EXPECT_FALSE(r.saved) << c.message;
    ASSERT_EQ(r.messages.size(), 1u) << c.message;
    EXPECT_EQ(r.messages[0].message, c.message);
    EXPECT_EQ(shell::IconCode(r.messages[0].icon), c.icon) << c.message;
    EXPECT_EQ(Snapshot(), before) << c.message;
  }
  // An account missing from the chart is named.
  Add(Unit("zzkm.edb"), [](store::Table& t) {
    t.GoFirst();
    while (!t.AtEnd()) {
      if (t.Text("总账科目") == "营业外收入") {
        EXPECT_TRUE(t.MarkDeleted());
      }
      t.GoNext();
    }
  });
  DocumentEntry e = Receipt();
  e.typeText = "其他收入";
  EXPECT_EQ(Texts(SaveDocument(m_context, e)), std::vector<std::string>{"科目表中没有总账科目“营业外收入”，不能保存"});
}

// A table the save reads that is there but does not open is named, and the
// save stops before any write: the year table is never taken for one without
// the number, nor the chart for one without the account.
TEST_F(DocumentSaveTest, ATableThatDoesNotOpenIsNamedAndNothingIsWritten) {
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  struct Case {
    std::string table;
    std::function<void(DocumentEntry&)> change;
  };
  const std::vector<Case> cases = {
      {YearPath(), [](DocumentEntry&) {}},
      {Unit("zzkm.edb"), [](DocumentEntry&) {}},
      {Unit("slkm.edb"),
       [](DocumentEntry& e) {
         e.fundType = 1;
         e.bank = "基本户";
       }},
  };
  for (const Case& c : cases) {
    const std::string kept = Bytes(c.table);
    ASSERT_TRUE(fs::WriteFile(c.table, "no table")) << c.table;
    DocumentEntry e = Receipt();
    e.number = "SH240307t2";
    c.change(e);
    const auto before = Snapshot();
    const SaveResult r = SaveDocument(m_context, e);
    EXPECT_FALSE(r.saved) << c.table;
    ASSERT_EQ(r.messages.size(), 1u) << c.table;
    EXPECT_NE(r.messages[0].message.find(fs::ShownPath(c.table)), std::string::npos) << r.messages[0].message;
    EXPECT_EQ(r.messages[0].icon, shell::ErrorIcon) << c.table;
    EXPECT_EQ(Snapshot(), before) << c.table;
    ASSERT_TRUE(fs::WriteFile(c.table, kept)) << c.table;
  }
}

TEST_F(DocumentSaveTest, AFailureAtEachWriteLeavesEveryTableAsItWas) {
  // A first document, so the year table exists before the failing saves.
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  for (int mode : {1, 0}) {
    m_context.makeVouchers = mode;
    // The partner and statement tables are written in the statements mode only.
    const std::vector<SaveFault> faults =
        mode == 1 ? std::vector<SaveFault>{SaveFault::Voucher, SaveFault::Document}
                  : std::vector<SaveFault>{SaveFault::Voucher, SaveFault::Partner, SaveFault::Statement,
                                           SaveFault::Document};
    for (SaveFault fault : faults) {
      DocumentEntry e = Receipt();
      e.typeText = "付货款";
      e.number = "FH240307t2";
      e.partner = "华北纸业";
      e.partnerCode = "G01";
      e.amount = "300";
      const auto before = Snapshot();
      const SaveResult r = SaveDocument(m_context, e, fault);
      EXPECT_FALSE(r.saved);
      ASSERT_FALSE(r.messages.empty());
      EXPECT_EQ(r.messages.back().message, "保存失败");
      EXPECT_EQ(shell::IconCode(r.messages.back().icon), 16);
      EXPECT_TRUE(Snapshot() == before) << "mode " << mode << " fault " << static_cast<int>(fault);
    }
  }
}

// A disk that stops taking writes at each file change of a save in turn:
// the save fails, and so does its roll-back once the change has begun. Every
// save that leaves its journal says, besides "保存失败", that its tables stay
// half written until the next start recovers them; and the next start does.
TEST_F(DocumentSaveTest, ASaveWhoseRollBackFailsTooSaysItsTablesStayHalfWritten) {
  const std::uint64_t start = fs::detail::FileChangesForTesting();
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  const auto steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
  int halfWritten = 0;
  for (int k = 1; k <= steps; ++k) {
    DocumentEntry e = Receipt();
    e.number = "FH240307f" + std::to_string(k);
    const std::string changeFolder = PlanDocumentSave(m_context, e).changeFolder;
    const auto before = Snapshot();
    fs::detail::SetFailPointForTesting(k);
    const SaveResult r = SaveDocument(m_context, e);
    fs::detail::SetFailPointForTesting(0);
    if (r.saved) continue;  // the writes that failed came after the commit
    const std::vector<std::string> said = Texts(r);
    ASSERT_FALSE(said.empty()) << k;
    EXPECT_EQ(said.back(), "保存失败") << k;
    if (!store::HasInterruptedChange(changeFolder)) continue;  // rolled back, or past its commit point
    ++halfWritten;
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const std::string& m) {
                              return m.find("保存失败后撤销修改也失败了（") != std::string::npos &&
                                     m.find("下次启动时将自动恢复") != std::string::npos;
                            }))
        << "fail point " << k << ": " << said.front();
    EXPECT_TRUE(shell::RecoverInterruptedSaves({changeFolder}).ok) << k;
    EXPECT_TRUE(Snapshot() == before) << k;
  }
  EXPECT_GT(halfWritten, 0);
}

TEST_F(DocumentSaveTest, TheFirstSaveOfAYearCreatesItsTable) {
  EXPECT_FALSE(fs::FolderExists(m_context.documentsFolder).There());
  DocumentEntry e = Receipt();
  e.year = "2025";
  e.date = text::DateSerial({2025, 3, 7});
  ASSERT_TRUE(SaveDocument(m_context, e).saved);
  EXPECT_EQ(Rows(m_program / "cwk\\bjbecwltt.edb").size(), 1u);
}

// The year and statement tables a save creates belong to its change: a
// save that fails at any write leaves neither behind.
TEST_F(DocumentSaveTest, AFailedFirstSaveOfAYearLeavesNoTableItCreated) {
  m_context.makeVouchers = 0;
  ASSERT_TRUE(store::DeleteTableFiles(m_program / "dzk\\gjdzd.edb"));
  for (SaveFault fault : {SaveFault::Voucher, SaveFault::Partner, SaveFault::Statement, SaveFault::Document}) {
    DocumentEntry e = Receipt();
    e.typeText = "付货款";
    e.partner = "华北纸业";
    e.partnerCode = "G01";
    e.amount = "300";
    e.year = "2025";
    e.date = text::DateSerial({2025, 3, 7});
    const auto before = Snapshot();
    EXPECT_FALSE(SaveDocument(m_context, e, fault).saved);
    EXPECT_FALSE(fs::FileExists(m_program / "cwk\\bjbecwltt.edb").There()) << static_cast<int>(fault);
    EXPECT_FALSE(fs::FileExists(m_program / "dzk\\gjdzd.edb").There()) << static_cast<int>(fault);
    EXPECT_TRUE(Snapshot() == before) << static_cast<int>(fault);
  }
}

TEST_F(DocumentSaveTest, StatementsModeWritesStatementLinesAndPartnerBalances) {
  m_context.makeVouchers = 0;
  ASSERT_TRUE(store::DeleteTableFiles(m_program / "dzk\\spdzd.edb"));  // created by the first save
  struct Case {
    const char* type;
    const char* partner;
    const char* code;
    const char *amount, *expense;
    int balance;
    const char* table;      // partner table changed ("" none)
    const char* newAmount;  // its 挂账金额 afterwards
    const char* statement;  // dzk table with the new line ("" none)
  };
  const std::vector<Case> cases = {
      {"付货款", "华北纸业", "G01", "300", "", -1, "gyk\\gysz.edb", "700", "dzk\\gjdzd.edb"},
      {"收货款", "东方商行", "K01", "200", "", -1, "khk\\khsz.edb", "1800", "dzk\\spdzd.edb"},
      {"职工借款", "王五", "Y01", "800", "", -1, "gyk\\yssz.edb", "1800", "dzk\\gjdzd.edb"},
      {"借款报销", "王五", "Y01", "200", "1600", 1, "gyk\\yssz.edb", "400", "dzk\\gjdzd.edb"},
      {"借款报销", "王五", "Y01", "100", "300", 0, "gyk\\yssz.edb", "0", "dzk\\spdzd.edb"},
      {"其他收入", "张三", "", "50", "", -1, "", "", "dzk\\spdzd.edb"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DocumentEntry e = Receipt();
    e.typeText = c.type;
    e.number = "N" + std::to_string(++n);
    e.partner = c.partner;
    e.partnerCode = c.code;
    e.amount = c.amount;
    e.expenseAmount = c.expense;
    e.lastAmount = "1800";
    e.expenseDetail = "办公费";
    e.balanceChoice = c.balance;
    const auto statementBefore = Rows(m_program / c.statement).size();
    const SaveResult r = SaveDocument(m_context, e);
    ASSERT_TRUE(r.saved) << (r.messages.empty() ? "" : r.messages[0].message);
    EXPECT_EQ(r.messages.back().message, "保存成功");
    if (*c.table) {
      const auto rows = Rows(m_program / c.table);
      const int numberField = std::string(c.table) == "khk\\khsz.edb" ? 4 : 5;
      const int amountField = std::string(c.table) == "khk\\khsz.edb" ? 11 : 6;
      EXPECT_EQ(rows[0][numberField], e.number);
      EXPECT_EQ(rows[0][amountField], c.newAmount);
    }
    const auto lines = Rows(m_program / c.statement);
    ASSERT_EQ(lines.size(), statementBefore + 1);
    EXPECT_EQ(lines.back()[1], e.number);
    EXPECT_EQ(lines.back()[4], c.amount);
    EXPECT_EQ(lines.back()[5], c.amount);
  }
  // A partner typed rather than picked cannot update a balance.
  DocumentEntry typed = Receipt();
  typed.number = "N99";
  typed.partnerPicked = false;
  EXPECT_EQ(Texts(SaveDocument(m_context, typed)), std::vector<std::string>{"请从列表中选择付款单位，再保存"});
}

// A damaged record of a table whose "none" decides the save (the number
// taken, the account or bank account held, the partner whose balance moves,
// the month's highest voucher number) refuses it, naming the table, and
// nothing is written.
TEST_F(DocumentSaveTest, ADamagedRecordTheSaveHangsOnRefusesItNamingTheTable) {
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);  // the year table and voucher 1's lines
  struct Case {
    std::string table;  // its first record is damaged
    int makeVouchers;
    std::function<void(DocumentEntry&)> change;
    std::vector<std::string> said;
  };
  const auto damaged = [](const std::string& table, const char* refused) {
    return fs::FileName(table) + " 有 1 行已损坏，" + refused + "（请用数据修复）";
  };
  const auto none = [](DocumentEntry&) {};
  const std::vector<Case> cases = {
      {YearPath(), 1, none, {damaged(YearPath(), "不能保存")}},
      {Unit("zzkm.edb"), 1, none, {damaged(Unit("zzkm.edb"), "不能保存")}},  // 现金
      {Unit("slkm.edb"),
       1,
       [](DocumentEntry& e) {
         e.fundType = 1;
         e.bank = "基本户";
       },
       {damaged(Unit("slkm.edb"), "不能保存")}},
      {m_program / "khk\\khsz.edb", 0, none, {damaged(m_program / "khk\\khsz.edb", "不能保存")}},  // 东方商行
      {Unit("pz.edb"), 1, none, {damaged(Unit("pz.edb"), "不能制作凭证"), "保存失败"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    store::CloseAllTables();
    const std::string kept = Bytes(c.table);
    yj::testing::DamageRecordOnDisk(c.table, 1, true);
    m_context.makeVouchers = c.makeVouchers;
    DocumentEntry e = Receipt();
    e.number = "SH240307t2";
    c.change(e);
    const auto before = Snapshot();
    const SaveResult r = SaveDocument(m_context, e);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(Texts(r), c.said);
    EXPECT_EQ(Snapshot(), before);
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(c.table, kept));
  }
}

}  // namespace
}  // namespace yj::documents

namespace yj::documents {
namespace {

// The statements mode moves the picked partner's 挂账金额: the balance it
// would write beyond the stored-amount bound, a stored balance that is no
// amount, and a code that names no partner, another or more than one are
// refused before anything is written.
TEST_F(DocumentSaveTest, APartnersBalanceIsMovedOnlyWithinTheBoundAndOnlyThePickedOnes) {
  m_context.makeVouchers = 0;
  const std::string customers = m_program / "khk\\khsz.edb";
  const auto setBalance = [&](const std::string& balance) {
    Add(customers, [&](store::Table& t) { ASSERT_TRUE(t.ReplaceWhere({}, "挂账金额", balance)); });
  };
  struct Case {
    const char* balance;  // 东方商行's 挂账金额 before the save
    const char* code;
    const char* partner;
    std::string said;
  };
  const std::string range = text::AmountRangeText();
  const std::vector<Case> cases = {
      {"-999999999999.99", "K01", "东方商行", "东方商行的挂账金额：" + range + "，不能保存"},
      {"-999999999500", "K01", "东方商行", "东方商行的挂账金额：" + range + "，不能保存"},
      {"12x", "K01", "东方商行", "付款单位“东方商行”的挂账金额“12x”不是金额，不能保存"},
      {"2000", "K99", "东方商行", "付款单位“东方商行”与" + customers + "中的记录不符，请从列表中重新选择，再保存"},
      {"2000", "K01", "西方商行", "付款单位“西方商行”与" + customers + "中的记录不符，请从列表中重新选择，再保存"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    setBalance(c.balance);
    DocumentEntry e = Receipt();
    e.partnerCode = c.code;
    e.partner = c.partner;
    const auto before = Snapshot();
    EXPECT_EQ(Texts(SaveDocument(m_context, e)), std::vector<std::string>{c.said});
    EXPECT_TRUE(Snapshot() == before);
  }
  // Within the bound the balance is written to the cent.
  setBalance("-999999999499.99");
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  EXPECT_EQ(Rows(customers)[0][11], "-999999999999.99");
}

// A disk that does not take the year table's folder or file is named with
// its reason, and nothing is written; the save never says the books are not
// made yet.
TEST_F(DocumentSaveTest, ATableTheSaveCannotMakeIsNamedWithTheDisksReason) {
  // The folder's name taken by a file.
  const std::string cwk = m_context.documentsFolder;
  ASSERT_TRUE(fs::WriteFile(cwk, "a file where the folder goes"));
  auto before = Snapshot();
  SaveResult r = SaveDocument(m_context, Receipt());
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(Texts(r),
            (std::vector<std::string>{"无法创建文件夹：" + fs::ShownPath(cwk) + "（已有同名文件）", "保存失败"}));
  EXPECT_TRUE(Snapshot() == before);
  ASSERT_TRUE(fs::DeleteFile(cwk));
  // A disk failing at each file change of the first save of the year in
  // turn: a table it could not make is named with the store's reason.
  const std::uint64_t start = fs::detail::FileChangesForTesting();
  DocumentEntry first = Receipt();
  first.year = "2025";
  first.date = text::DateSerial({2025, 3, 7});
  const std::string yearPath = YearDocumentTablePath(m_context.documentsFolder, "2025");
  ASSERT_TRUE(SaveDocument(m_context, first).saved);
  const auto steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
  ASSERT_TRUE(fs::DeleteFolder(cwk));
  int named = 0;
  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE(k);
    DocumentEntry e = first;
    e.number = "SH250307f" + std::to_string(k);
    fs::detail::SetFailPointForTesting(k);
    r = SaveDocument(m_context, e);
    fs::detail::SetFailPointForTesting(0);
    if (r.saved) break;  // past the last write
    const std::string prefix = "无法建立" + yearPath + "：";
    for (const std::string& said : Texts(r)) {
      EXPECT_EQ(said.find("数据库尚未建立"), std::string::npos) << said;
      if (said.rfind(prefix, 0) != 0) continue;
      ++named;
      EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << said;
    }
    EXPECT_TRUE(shell::RecoverInterruptedSaves({PlanDocumentSave(m_context, e).changeFolder}).ok);
  }
  EXPECT_GT(named, 0);
}

// A look at the documents' folder that the disk refuses while the first
// save of a year makes it is said as the disk's refusal: the folder is not
// made on it, and no other reason (a part of the path no folder, a file not
// there) is given.
TEST_F(DocumentSaveTest, ARefusedLookAtTheFolderTheFirstSaveMakesNamesTheDisk) {
  using fs::detail::FileOp;
  const std::string cwk = m_context.documentsFolder;
  const std::uint64_t start = fs::detail::FileOpsForTesting(FileOp::Stat);
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  const auto looks = static_cast<int>(fs::detail::FileOpsForTesting(FileOp::Stat) - start);
  int named = 0;
  for (int k = 1; k <= looks; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(fs::DeleteFolder(cwk));
    DocumentEntry e = Receipt();
    e.number = "SH240307s" + std::to_string(k);
    fs::detail::FailOnceForTesting(FileOp::Stat, k);
    const SaveResult r = SaveDocument(m_context, e);
    fs::detail::FailOnceForTesting(FileOp::Stat, 0);
    if (r.saved || Texts(r).front().rfind("无法创建文件夹：", 0) != 0) continue;
    ++named;
    EXPECT_EQ(Texts(r),
              (std::vector<std::string>{"无法创建文件夹：" + fs::ShownPath(cwk) + "（磁盘读写错误）", "保存失败"}));
    EXPECT_TRUE(fs::FolderExists(cwk).NotThere());
  }
  EXPECT_GT(named, 0);
}

TEST_F(DocumentSaveTest, AFailedCopyStopsTheSaveBeforeAnyWrite) {
  ASSERT_TRUE(SaveDocument(m_context, Receipt()).saved);
  // lsk is a file: no copy can be taken.
  ASSERT_TRUE(fs::DeleteFolder(m_program / "lsk"));
  ASSERT_TRUE(fs::WriteFile(m_program / "lsk", "x"));
  DocumentEntry e = Receipt();
  e.number = "SH240307t2";
  const auto before = Snapshot();
  const SaveResult r = SaveDocument(m_context, e);
  EXPECT_FALSE(r.saved);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0].message.rfind("数据备份失败：", 0), 0u) << r.messages[0].message;  // with its reason
  EXPECT_EQ(shell::IconCode(r.messages[0].icon), 0);
  EXPECT_EQ(r.messages[1].message, "保存失败");
  EXPECT_TRUE(r.backupFailed);
  EXPECT_EQ(shell::IconCode(r.messages[1].icon), 16);
  EXPECT_TRUE(Snapshot() == before);
}

// The copies the system names hold the tables as they were before the save:
// cwtbf.edb the year table, cwjybf.edb the partner table of the type.
TEST_F(DocumentSaveTest, TheNamedCopiesHoldTheTablesAsBeforeTheSave) {
  m_context.makeVouchers = 0;
  DocumentEntry e = Receipt();
  e.typeText = "付货款";
  e.partner = "华北纸业";
  e.partnerCode = "G01";
  e.amount = "300";
  ASSERT_TRUE(SaveDocument(m_context, e).saved);
  const std::string suppliers = m_program / "gyk\\gysz.edb";
  const std::vector<std::string> before{Bytes(YearPath()), Bytes(fs::ReplaceExtension(YearPath(), ".edt")),
                                        Bytes(suppliers)};
  e.number = "SH240307t2";
  ASSERT_TRUE(SaveDocument(m_context, e).saved);
  const std::vector<std::string> copies{Bytes(m_program / "lsk\\cwtbf.edb"), Bytes(m_program / "lsk\\cwtbf.edt"),
                                        Bytes(m_program / "lsk\\cwjybf.edb")};
  EXPECT_TRUE(copies == before);
  EXPECT_NE(Bytes(YearPath()), before[0]);
}

}  // namespace
}  // namespace yj::documents
