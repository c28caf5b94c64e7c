// What the window reads at opening: the numbering switch, the currency unit
// and the background picture.
#include <gtest/gtest.h>

#include <functional>

#include "documents/document_lists.h"
#include "documents/tests/document_fixture.h"
#include "platform/ini/ini.h"
#include "platform/store/read_faults.h"
#include "shell/session/encrypted_ini.h"
#include "testing/damaged_records.h"

namespace yj::documents {
namespace {

class DocumentListsTest : public DocumentFixture {
 protected:
  std::string SettingsPassword() const { return shell::DecipherPassword(m_material.SettingsPassword()); }
  // What the lists said of damaged records they passed over.
  std::string m_leftOut;
  void Set(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(shell::WriteEncryptedIniValue("cdk.ini", SettingsPassword(), section, key, value));
  }
};

TEST_F(DocumentListsTest, NumberingSwitch) {
  EXPECT_FALSE(ReadManualNumbering(m_material.SettingsPassword()));  // no settings file: 开单 numbers
  Set("其他", "键", "值");
  EXPECT_TRUE(ReadManualNumbering(m_material.SettingsPassword()));  // the file lacks the key
  Set("单据编号", "商品单据", "假");
  EXPECT_FALSE(ReadManualNumbering(m_material.SettingsPassword()));
  Set("单据编号", "商品单据", "真");
  EXPECT_TRUE(ReadManualNumbering(m_material.SettingsPassword()));
}

TEST_F(DocumentListsTest, CurrencyUnitIsTheFirstNameWithRatioOne) {
  struct Case {
    const char *names, *ratios, *unit;
  };
  for (const Case& c : std::vector<Case>{{"元|美元", "2|1", "美元"}, {"元|美元", "2|3", "元"}, {"港币|元", "1|1", "港币"},
                                         {"元|美元|欧元", "2", "元"}}) {
    Set("金额控制", "货币名称", c.names);
    Set("金额控制", "货币比例", c.ratios);
    EXPECT_EQ(ReadCurrencyUnit(m_material.SettingsPassword()), c.unit) << c.names << " " << c.ratios;
  }
}

TEST_F(DocumentListsTest, BackgroundPicture) {
  EXPECT_EQ(BackgroundPictureNumber(), 3);  // no bl.ini: 记录 2
  ASSERT_TRUE(fs::CreateFolder(m_program / "skin"));
  for (auto [record, picture] : std::vector<std::pair<const char*, int>>{{"5", 1}, {"0", 1}, {"3", 4}}) {
    ASSERT_TRUE(ini::WriteIniString(m_program / "skin\\bl.ini", "底图路径", "记录", record));
    EXPECT_EQ(BackgroundPictureNumber(), picture) << record;
  }
}

TEST_F(DocumentListsTest, BankAccountsAndExpenseItemsOfTheUnit) {
  Add(Unit("slkm.edb"), [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "", "应收账款", "东方商行", 0.0, "真"})); });
  EXPECT_EQ(LoadBankAccounts(m_context.books, m_leftOut).value(), std::vector<std::string>{"基本户"});
  EXPECT_EQ(LoadExpenseItems(m_context.books, m_leftOut).value(), std::vector<std::string>{"办公费"});
  const PartnerRecord r = ReadPartnerRecord(m_program / "gyk\\gysz.edb", m_context.books.databasePassword, 1);
  ASSERT_TRUE(r.ok() && r->has_value()) << r.error();
  EXPECT_EQ((*r)->code, "G01");
  EXPECT_EQ((*r)->openAmount, "1000");
  EXPECT_FALSE(ReadPartnerRecord(m_program / "gyk\\gysz.edb", m_context.books.databasePassword, 5).value());
}

// A partner flagged for deletion (a delete whose purge did not run) is no
// partner to choose from: the lists hold the live records only.
TEST_F(DocumentListsTest, PartnerListsLeaveOutFlaggedRecords) {
  Add(m_program / "gyk\\gysz.edb", [](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({"G02", "已删纸业", "YSZY", "", "", "", "0", "", ""}));
    EXPECT_TRUE(t.MarkDeleted());
    EXPECT_TRUE(t.AddRecord({"G03", "南方五金", "NFWJ", "", "", "", "0", "", ""}));
  });
  std::vector<std::string> names;
  for (const PartnerName& p :
       LoadPartnerNames(m_program / "gyk\\gysz.edb", m_context.books.databasePassword, m_leftOut).value())
    names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"华北纸业", "南方五金"}));
  // The record read for a row is the one the row lists, past the flagged one.
  const PartnerRecord second = ReadPartnerRecord(m_program / "gyk\\gysz.edb", m_context.books.databasePassword, 2);
  ASSERT_TRUE(second.ok() && second->has_value()) << second.error();
  EXPECT_EQ((*second)->code, "G03");
  EXPECT_FALSE(ReadPartnerRecord(m_program / "gyk\\gysz.edb", m_context.books.databasePassword, 3).value());
}

// A list table not made yet lists nothing; one that is there but does not
// open is never read as an empty list: the reason names it.
TEST_F(DocumentListsTest, AListTableThatDoesNotOpenIsNamedNotEmpty) {
  const std::string partners = m_program / "gyk\\gysz.edb";
  const std::string absent = m_program / "gyk\\none.edb";
  EXPECT_TRUE(LoadPartnerNames(absent, m_context.books.databasePassword, m_leftOut).value().empty());
  EXPECT_TRUE(LoadPersonnelNames(m_program / "rsk-none", m_context.books.databasePassword, m_leftOut).value().empty());
  ASSERT_TRUE(fs::WriteFile(partners, "no table"));
  ASSERT_TRUE(fs::WriteFile(Unit("slkm.edb"), "no table"));
  struct Case {
    const char* what;
    Status read;
    std::string table;
  };
  for (const Case& c : std::vector<Case>{
           {"partners", LoadPartnerNames(partners, m_context.books.databasePassword, m_leftOut).status(), partners},
           {"banks", LoadBankAccounts(m_context.books, m_leftOut).status(), Unit("slkm.edb")},
           {"record", ReadPartnerRecord(partners, m_context.books.databasePassword, 1).status(), partners}}) {
    EXPECT_FALSE(c.read.ok) << c.what;
    EXPECT_NE(c.read.error.find(fs::ShownPath(c.table)), std::string::npos) << c.what << ": " << c.read.error;
  }
}


// A list's table that opens but whose rows fail to read is never a table
// without entries: each list says the table instead of showing part of it,
// or none.
TEST_F(DocumentListsTest, AListWhoseTableFailsToReadIsSaid) {
  const std::string partners = m_program / "gyk\\gysz.edb";
  const std::string details = Unit("slkm.edb");
  const shell::PasswordEntry& pw = m_context.books.databasePassword;
  struct Case {
    const char* what;
    std::string path;
    std::function<Status()> run;
  };
  const Case cases[] = {
      {"the partners", partners, [&]() -> Status { return LoadPartnerNames(partners, pw, m_leftOut).status(); }},
      {"a partner's record", partners, [&]() -> Status { return ReadPartnerRecord(partners, pw, 1).status(); }},
      {"the bank accounts", details, [&]() -> Status { return LoadBankAccounts(m_context.books, m_leftOut).status(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status answer;
    {
      store::Table held;
      ASSERT_TRUE(held.Open(c.path, shell::DecipherPassword(pw))) << held.LastError();
      store::FailReadsForTesting(c.path);
      answer = c.run();
      store::FailReadsForTesting("");
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find(fs::ShownPath(c.path)), std::string::npos) << answer.error;
  }
  EXPECT_TRUE(LoadPartnerNames(partners, pw, m_leftOut).ok());
}

// A damaged record of a list's table cannot be read: the list shows the
// others and says how many it left out.
TEST_F(DocumentListsTest, AListSaysTheDamagedRecordsItLeftOut) {
  const std::string partners = m_program / "gyk\\gysz.edb";
  const shell::PasswordEntry& pw = m_context.books.databasePassword;
  Add(partners, [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "西部商行"})); });
  Add(Unit("slkm.edb"), [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "", "银行存款", "一般户", 0.0, "真"})); });
  const struct {
    const char* list;
    std::string path;  // the table whose first record is damaged
    std::function<std::size_t(std::string&)> listed;
  } cases[] = {
      {"the partners", partners,
       [&](std::string& leftOut) { return LoadPartnerNames(partners, pw, leftOut).value().size(); }},
      {"the bank accounts", Unit("slkm.edb"),
       [&](std::string& leftOut) { return LoadBankAccounts(m_context.books, leftOut).value().size(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    store::CloseAllTables();
    std::string leftOut;
    const std::size_t whole = c.listed(leftOut);
    ASSERT_TRUE(leftOut.empty());
    const std::string before = fs::ReadFile(c.path).value_or("");
    store::CloseAllTables();
    yj::testing::DamageRecordOnDisk(c.path, 1, true);
    EXPECT_EQ(c.listed(leftOut), whole - 1);
    EXPECT_EQ(leftOut, fs::FileName(c.path) + " 有 1 行已损坏，未列出（请用数据修复）");
    store::CloseAllTables();
    ASSERT_TRUE(fs::WriteFile(c.path, before));
  }
}

}  // namespace
}  // namespace yj::documents
