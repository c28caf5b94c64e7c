// Partner information on the sample unit: pairs keyed on (总账科目, 单位名称),
// queries on the fixed fields only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/partners.h"
#include "accounts/tests/chart_fixture.h"
#include "testing/damaged_records.h"

namespace yj::accounts {
namespace {

class PartnersTest : public testing::ChartTest {};

TEST_F(PartnersTest, PairsAreSavedRewrittenFoundAndDeletedByAccountAndName) {
  EXPECT_EQ(PartnerAccounts(m_context, m_leftOut).value(), (std::vector<std::string>{"应收账款", "应付账款"}));
  const std::vector<std::string> names = PartnerNames(m_context, "应收账款", m_leftOut).value();
  EXPECT_NE(std::find(names.begin(), names.end(), "华东商贸公司"), names.end());

  PartnerRecord record = {"应付账款", "G01", "华东商贸公司", "地址", "电话", "联系人", "", "", "", "", "", ""};
  const shell::Outcome saved = SavePartner(m_context, record);
  EXPECT_TRUE(saved);
  EXPECT_EQ(saved.message, "保存完成");
  record[1] = "G02";
  EXPECT_EQ(SavePartner(m_context, record).message, "修改完成");
  // The name compares as stored: with outer blanks it is the same partner.
  record[2] = " 华东商贸公司 ";
  EXPECT_EQ(SavePartner(m_context, record).message, "修改完成");
  record[2] = "华东商贸公司";
  // The same name under two accounts: each pair shows its own record.
  EXPECT_EQ(FindPartner(m_context, "应付账款", "华东商贸公司").value()->at(1), "G02");
  EXPECT_EQ(FindPartner(m_context, "应收账款", "华东商贸公司").value()->at(1), "K001");

  ASSERT_TRUE(DeletePartner(m_context, "应付账款", "华东商贸公司"));
  EXPECT_FALSE(FindPartner(m_context, "应付账款", "华东商贸公司").value());
  EXPECT_TRUE(FindPartner(m_context, "应收账款", "华东商贸公司").value());
  ASSERT_TRUE(DeletePartnerAccount(m_context, "应收账款"));
  EXPECT_EQ(PartnerAccounts(m_context, m_leftOut).value(), (std::vector<std::string>{"应付账款"}));
}

TEST_F(PartnersTest, QueriesUseOnlyTheFixedFieldsAndRefusalsWriteNothing) {
  EXPECT_EQ(QueryPartner(m_context, "单位编码", "K002").value()->at(2), "北方机电公司");
  EXPECT_EQ(QueryPartner(m_context, "单位编码", "K002", "联系人", "孙强").value()->at(2), "北方机电公司");
  EXPECT_FALSE(QueryPartner(m_context, "单位编码", "K002", "联系人", "周明").value());
  EXPECT_FALSE(QueryPartner(m_context, "总账科目", "应收账款").value());  // not a query field
  EXPECT_FALSE(QueryPartner(m_context, "单位编码' or '1'='1", "K002").value());

  const auto before = Snapshot();
  EXPECT_EQ(SavePartner(m_context, PartnerRecord{"", "", "华东商贸公司"}).message, "请选择科目名称");
  EXPECT_EQ(SavePartner(m_context, PartnerRecord{"应收账款"}).message, "请选择单位名称名称");
  // A text the field would cut is refused, naming the field and its width.
  const PartnerRecord tooLong = {"应收账款", "K001", "华东商贸公司", "", "", "", "", "", "", "6222021234567890123456789012345"};
  EXPECT_EQ(SavePartner(m_context, tooLong).message, "开户账号1不能超过30个字节（一个汉字占两个字节）");
  EXPECT_EQ(DeletePartner(m_context, "应收账款", "").message, "请选择单位名称名称");
  EXPECT_EQ(DeletePartner(m_context, "", "华东商贸公司").message, "请选择科目名称");
  EXPECT_EQ(Snapshot(), before);
}

// The partner's name is one key to the save, the find and the delete: a
// name saved in its key form ("Ｇ" kept as "G") is found and deleted by the
// name as the list shows it, never left standing by a delete that said done.
TEST_F(PartnersTest, TheSaveTheFindAndTheDeleteAgreeOnAPartnersName) {
  PartnerRecord record = {"应付账款", "G09", "Ｇ字商行"};
  ASSERT_EQ(SavePartner(m_context, record).message, "保存完成");
  ASSERT_TRUE(FindPartner(m_context, "应付账款", "G字商行").value());
  ASSERT_TRUE(FindPartner(m_context, "应付账款", "Ｇ字商行").value());
  EXPECT_EQ(FindPartner(m_context, "应付账款", "Ｇ字商行").value()->at(1), "G09");
  ASSERT_TRUE(DeletePartner(m_context, "应付账款", "Ｇ字商行"));
  EXPECT_FALSE(FindPartner(m_context, "应付账款", "G字商行").value());
}

// A damaged record cannot be read: the partner lists say how many they left
// out, and a partner sought before a save and not found among the records
// read is refused (it may be the damaged one: a save would add it twice),
// with nothing written.
TEST_F(PartnersTest, ADamagedRecordIsSaidAndASearchThatMissesItRefuses) {
  const struct {
    const char* reader;
    std::string table;  // damaged at record 1
    std::function<std::string()> said;
    const char* expected;
  } cases[] = {
      {"the partner accounts", m_context.books.TablePath("dwxx.edb"),
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(PartnerAccounts(m_context, leftOut).ok());
         return DamagedRecordsText(leftOut, "未列出");
       },
       "dwxx.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"the partners of an account", m_context.books.TablePath("slkm.edb"),
       [&] {
         LeftOut leftOut;
         EXPECT_TRUE(PartnerNames(m_context, "应收账款", leftOut).ok());
         return DamagedRecordsText(leftOut, "未列出");
       },
       "slkm.edb 有 1 行已损坏，未列出（请用数据修复）"},
      {"a partner sought before a save", m_context.books.TablePath("dwxx.edb"),
       [&] { return FindPartner(m_context, "应收账款", "无此单位").error(); },
       "dwxx.edb 有 1 行已损坏，不能查找往来单位（请用数据修复）"},
      {"a partner saved", m_context.books.TablePath("dwxx.edb"),
       [&] {
         return SavePartner(m_context, PartnerRecord{"应收账款", "K009", "西部电子公司"}).message;
       },
       "dwxx.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"a partner deleted", m_context.books.TablePath("dwxx.edb"),
       [&] { return DeletePartner(m_context, "应付账款", "南方材料公司").message; },
       "dwxx.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"an account's partners deleted", m_context.books.TablePath("dwxx.edb"),
       [&] { return DeletePartnerAccount(m_context, "应付账款").message; },
       "dwxx.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(c.table).value_or("");
    yj::testing::DamageRecordOnDisk(c.table, 1, true);
    const std::string damaged = fs::ReadFile(c.table).value_or("");
    EXPECT_EQ(c.said(), c.expected);
    store::CloseAllTables();
    EXPECT_EQ(fs::ReadFile(c.table).value_or(""), damaged);
    ASSERT_TRUE(fs::WriteFile(c.table, before));
  }
}

}  // namespace
}  // namespace yj::accounts
