// 开单: numbers, the day's serial and the reconciliation texts.
#include <gtest/gtest.h>

#include <optional>

#include "documents/document_issue.h"
#include "documents/tests/document_fixture.h"
#include "platform/store/read_faults.h"
#include "testing/damaged_records.h"

namespace yj::documents {
namespace {

TEST(DocumentNumber, PadsMonthAndDayAndTakesTheYearsLastTwo) {
  EXPECT_EQ(DocumentNumber("FH", "2024", "3", "7", 3), "FH240307t3");
  EXPECT_EQ(DocumentNumber("SH", "2024", "11", "23", 12), "SH241123t12");
  EXPECT_EQ(DocumentNumber("", "2025", "1", "01", 1), "250101t1");
}

// Both amount boxes read by the amount rule, each refusal naming the
// caption its box shows; empty boxes are left to 开单's own checks.
TEST(DocumentAmounts, BothBoxesFollowTheAmountRule) {
  struct Case {
    const char* amount;
    const char* expense;
    const char* refused;
  };
  const Case cases[] = {
      {"500", "", ""},
      {"", "", ""},
      {"-12.5", "0.30", ""},
      {"999999999999.99", "", ""},
      {"abc", "", "金额：只能是数字，最多两位小数"},
      {"4x00", "", "金额：只能是数字，最多两位小数"},
      {"1e3", "", "金额：只能是数字，最多两位小数"},
      {"1.234", "", "金额：最多两位小数"},
      {"1000000000000", "", "金额：超出金额范围（绝对值最大 999,999,999,999.99）"},
      {"10", "2,000", "抵作费用金额：只能是数字，最多两位小数"},
  };
  for (const Case& c : cases) {
    DocumentEntry e;
    e.amount = c.amount;
    e.expenseAmount = c.expense;
    EXPECT_EQ(AmountRefusal(e, "金额", "抵作费用金额"), c.refused) << c.amount << " / " << c.expense;
  }
}

class DocumentIssueTest : public DocumentFixture {};

TEST_F(DocumentIssueTest, SerialCountsTheDocumentsOfTheDateOfEveryType) {
  const std::string path = YearDocumentTablePath(m_context.documentsFolder, "2024");
  const double day = text::DateSerial({2024, 3, 7});
  EXPECT_EQ(NextDocumentSerial(path, m_context.books.databasePassword, day).value(), 1);  // no table yet
  ASSERT_TRUE(fs::CreateFolder(m_context.documentsFolder));
  ASSERT_TRUE(store::CreateTable(path, FinancialDocumentFields(), Password()));
  Add(path, [&](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day + 0.25), "SH240307t1", "甲", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day + 0.75), "FH240307t2", "乙", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day + 1), "FH240308t1", "乙", 1.0, "", ""}));
  });
  EXPECT_EQ(NextDocumentSerial(path, m_context.books.databasePassword, day + 0.5).value(), 3);
  EXPECT_EQ(path, m_program / "cwk\\bjbdcwltt.edb");
}

// The serial is past the highest number of the day in use, not the count of
// the day's documents: a document saved under another day's number (its date
// changed after 开单), a hand-typed number and a number of another form
// leave no automatic number repeating one in use.
TEST_F(DocumentIssueTest, SerialIsPastTheDaysHighestNumberInUse) {
  const std::string path = YearDocumentTablePath(m_context.documentsFolder, "2024");
  const double day = text::DateSerial({2024, 3, 7});
  ASSERT_TRUE(fs::CreateFolder(m_context.documentsFolder));
  ASSERT_TRUE(store::CreateTable(path, FinancialDocumentFields(), Password()));
  Add(path, [&](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day + 1), "SH240307t1", "甲", 1.0, "", ""}));  // dated the 8th
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "FH240307t2", "乙", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "手工001", "乙", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "SH240307t9x", "乙", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day + 1), "QT240308t4", "丙", 1.0, "", ""}));
  });
  struct Case {
    double date;
    int serial;
  } cases[] = {{day, 3}, {day + 1, 5}, {day + 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(NextDocumentSerial(path, m_context.books.databasePassword, c.date).value(), c.serial) << c.date;
}

// What changed after 开单 refuses the save: the amounts the receipt text
// tells of, or the date its number was made for.
TEST(DocumentIssue, ASaveAfterTheDateOrTheAmountsChangedSinceIssueIsRefused) {
  DocumentEntry issued;
  issued.typeText = "收货款";
  issued.amount = "500";
  issued.date = text::DateSerial({2024, 3, 7});
  const IssuedBasis basis{ReceiptTextBasis(issued), issued.date};
  struct Case {
    const char* what;
    std::string amount;
    double date;
    std::string refusedPart;  // "" when taken
  } cases[] = {
      {"unchanged", "500", issued.date, ""},
      {"later the same day", "500", issued.date + 0.5, ""},
      {"another day", "500", issued.date + 1, "开单后日期已改动"},
      {"another amount", "600", issued.date, "开单后金额"},
  };
  for (const Case& c : cases) {
    DocumentEntry e = issued;
    e.amount = c.amount;
    e.date = c.date;
    const std::string refused = ChangedSinceIssueRefusal(basis, e, "保存");
    if (c.refusedPart.empty()) {
      EXPECT_EQ(refused, "") << c.what;
    } else {
      EXPECT_EQ(refused.rfind(c.refusedPart, 0), 0u) << c.what << ": " << refused;
      EXPECT_NE(refused.find("请重新开单"), std::string::npos) << c.what;
    }
  }
  EXPECT_EQ(ChangedSinceIssueRefusal({}, issued, "保存"), "");  // nothing issued: nothing to compare
}

// A year table that is there but does not open has documents nobody can
// count: no serial is offered (it would repeat a number of that day).
TEST_F(DocumentIssueTest, AYearTableThatDoesNotOpenGivesNoSerial) {
  const std::string path = YearDocumentTablePath(m_context.documentsFolder, "2024");
  ASSERT_TRUE(fs::CreateFolder(m_context.documentsFolder));
  ASSERT_TRUE(fs::WriteFile(path, "no table"));
  const DocumentSerial s = NextDocumentSerial(path, m_context.books.databasePassword, text::DateSerial({2024, 3, 7}));
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.error().find(fs::ShownPath(path)), std::string::npos) << s.error();
}

// A year table that opens but whose rows fail to read is not a day without
// documents: no serial is offered, and the table is named.
TEST_F(DocumentIssueTest, AYearTableThatFailsToReadGivesNoSerial) {
  const std::string path = YearDocumentTablePath(m_context.documentsFolder, "2024");
  const double day = text::DateSerial({2024, 3, 7});
  ASSERT_TRUE(fs::CreateFolder(m_context.documentsFolder));
  ASSERT_TRUE(store::CreateTable(path, FinancialDocumentFields(), Password()));
  Add(path, [&](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "SH240307t1", "甲", 1.0, "", ""}));
  });
  std::optional<DocumentSerial> s;
  {
    store::Table held;
    ASSERT_TRUE(held.Open(path, shell::DecipherPassword(m_context.books.databasePassword))) << held.LastError();
    store::FailReadsForTesting(path);
    s.emplace(NextDocumentSerial(path, m_context.books.databasePassword, day));
    store::FailReadsForTesting("");
  }
  ASSERT_TRUE(s.has_value());
  EXPECT_FALSE(s->ok());
  EXPECT_NE(s->error().find(fs::ShownPath(path)), std::string::npos) << s->error();
  EXPECT_EQ(NextDocumentSerial(path, m_context.books.databasePassword, day).value(), 2);
}

// A damaged record of the year table may hold the day's highest number: no
// serial is offered, and the table is named.
TEST_F(DocumentIssueTest, AYearTableWithADamagedRecordGivesNoSerial) {
  const std::string path = YearDocumentTablePath(m_context.documentsFolder, "2024");
  const double day = text::DateSerial({2024, 3, 7});
  ASSERT_TRUE(fs::CreateFolder(m_context.documentsFolder));
  ASSERT_TRUE(store::CreateTable(path, FinancialDocumentFields(), Password()));
  Add(path, [&](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "SH240307t1", "甲", 1.0, "", ""}));
    EXPECT_TRUE(t.AddRecord({store::Value::Date(day), "SH240307t2", "乙", 1.0, "", ""}));
  });
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(path, 2, true);
  const DocumentSerial s = NextDocumentSerial(path, m_context.books.databasePassword, day);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "bjbdcwltt.edb 有 1 行已损坏，不能编号（请用数据修复）");
}

TEST_F(DocumentIssueTest, ComposesTheReceiptTextAndTheNumber) {
  struct Case {
    const char* type;
    const char *amount, *expense, *last;
    int balance;
    const char* fund;
    const char* running;
    const char* code;
    const char* textStart;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"收货款", "1500", "", "2000", -1, "现金", "500", "K01", "\r\n    今收到东方商行交来货款人民币（大写）：壹仟伍佰元整。(小写)：￥1500元。", ""},
      {"收货款", "1500", "", "2000", -1, "", "", "K01", "", "项目填列不完整"},
      {"付货款", "300", "", "1000", -1, "银行存款", "700", "K01", "\r\n    向东方商行付出货款人民币（大写）：叁佰元整。", ""},
      {"职工借款", "300", "", "200", -1, "", "500", "K01", "\r\n    向东方商行借出人民币（大写）：叁佰元整。", ""},
      {"其他收入", "0.3", "", "", -1, "", "", "610", "\r\n    今收到东方商行交来其他款项人民币（大写）：叁角。(小写)：￥0.3元。", ""},
      {"存款转现金", "70", "", "", -1, "", "", "620", "\r\n   从东方商行取出人民币（大写）：柒拾元整。", ""},
      {"现金转存款", "70", "", "", -1, "", "", "630", "\r\n    向东方商行存入人民币（大写）：柒拾元整。", ""},
      {"日常报销", "70", "", "", -1, "", "", "640", "\r\n费用报销无对账信息,但要记住保存，否则不会入账", ""},
      {"借款报销", "200", "800", "1000", 0, "", "0", "K01", "\r\n    员工东方商行共借款￥：1000元，本次报销人民币（大写）：捌佰元整。(小写)：￥800元。归还现金200元。", ""},
      {"借款报销", "200", "1200", "1000", 1, "", "0", "K01", "\r\n    员工东方商行共借款￥：1000元，本次报销人民币（大写）：壹仟贰佰元整。(小写)：￥1200元。退给现金200元。", ""},
      {"借款报销", "200", "1200", "1000", -1, "", "", "K01", "", "请确定一种资金平衡情况"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.amount);
    DocumentEntry e = Receipt();
    e.typeText = c.type;
    e.amount = c.amount;
    e.expenseAmount = c.expense;
    e.lastAmount = c.last;
    e.balanceChoice = c.balance;
    e.fundText = c.fund;
    e.reconciliation.clear();
    e.number.clear();
    const IssueOutcome out = IssueDocument(e, false, 4);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(e.runningBalance, c.running);
    EXPECT_EQ(e.partnerCode, c.code);
    EXPECT_EQ(e.reconciliation.substr(0, std::string(c.textStart).size()), c.textStart);
    EXPECT_EQ(e.number.substr(2), "240307t4");  // numbered even when the text is not written
  }
}

TEST_F(DocumentIssueTest, ReceiptTailShowsTheNewBalance) {
  DocumentEntry e = Receipt();
  e.amount = "1500";
  e.lastAmount = "2000";
  e.lastNumber = "SH240301t1";
  ASSERT_TRUE(IssueDocument(e, false, 1).ok);
  const std::string tail = "累计对账余额：500元。\r\n\r\n如有不对，请来人来电与我们联系核对。";
  ASSERT_GE(e.reconciliation.size(), tail.size());
  EXPECT_EQ(e.reconciliation.substr(e.reconciliation.size() - tail.size()), tail);
  EXPECT_NE(e.reconciliation.find("上次单据编号：SH240301t1。上次往来余额：2000元。"), std::string::npos);
}

TEST_F(DocumentIssueTest, RefusalsAndManualNumbering) {
  DocumentEntry e = Receipt();
  e.day.clear();
  EXPECT_EQ(IssueDocument(e, false, 1).message, "请填写时间");
  // The day is checked as the save checks it: no ST261245t1, nothing written.
  struct DateCase {
    const char *year, *month, *day, *said;
  };
  const DateCase dates[] = {
      {"2024", "3", "45", "日：必须是 1 到 31 之间的整数"},
      {"2024", "3", "7x", "日：必须是 1 到 31 之间的整数"},
      {"2024", "13", "7", "月：必须是 1 到 12 之间的整数"},
      {"24", "3", "7", "年：必须是 1900 到 9999 之间的整数"},
      {"2024", "3", "8", "年、月、日与日期框的日期不一致，请重新选择日期"},
  };
  for (const DateCase& d : dates) {
    e = Receipt();
    e.year = d.year;
    e.month = d.month;
    e.day = d.day;
    e.number.clear();
    e.reconciliation.clear();
    const IssueOutcome refused = IssueDocument(e, false, 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, d.said);
    EXPECT_EQ(e.number, "");
    EXPECT_EQ(e.reconciliation, "");
  }
  e = Receipt();
  e.day = "07";
  EXPECT_TRUE(IssueDocument(e, false, 1).ok);
  e = Receipt();
  e.partner.clear();
  e.number = "typed";
  const IssueOutcome out = IssueDocument(e, false, 1);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "项目填列不完整");
  EXPECT_EQ(e.number, "typed");
  e = Receipt();
  e.number = "手工1";
  EXPECT_TRUE(IssueDocument(e, true, 9).ok);
  EXPECT_EQ(e.number, "手工1");
  e.number.clear();
  EXPECT_TRUE(IssueDocument(e, true, 9).ok);
  EXPECT_EQ(e.number, "");
}

}  // namespace
}  // namespace yj::documents
