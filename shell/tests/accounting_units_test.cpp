// Creating, changing and deleting accounting units, with their folders and
// the operators' unit lists.
#include "shell/books/accounting_units.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "shell/session/operator_groups.h"
#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

class UnitTest : public OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy", "乙"}, {"907", "p"}, {"总部!1001&分部!1002", "分部!1002"}}});
    // The template unit: a voucher table with records, a table outside the
    // listed books that carries a sample row, and a settings file.
    MakeTable(m_folder / "ys\\hsk\\1001\\pz.edb", 2);
    MakeTable(m_folder / "ys\\hsk\\1001\\other.edb", 1);
    ASSERT_TRUE(fs::WriteFile(m_folder / "ys\\hsk\\1001\\vedi.ini", "[x]\r\n"));
    // The books of both units.
    for (const char* code : {"1001", "1002"}) MakeTable(m_folder / ("hsk\\" + std::string(code) + "\\pz.edb"), 3);
  }
  void MakeTable(const std::string& path, int records) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(path)));
    ASSERT_TRUE(store::CreateTable(path, {{"摘要", store::FieldType::Text, 20}}, DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(path, DbText()));
    for (int i = 0; i < records; ++i) ASSERT_TRUE(table.AddRecord({"行"}));
  }
  std::int64_t Records(const std::string& path) {
    store::Table table;
    return table.Open(path, DbText()) ? table.RecordCount() : -1;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& u : ReadAccountingUnits(Db())) names.push_back(u.CodeText() + ":" + u.name);
    return names;
  }
  static UnitInput Input(std::string code, std::string name) { return {std::move(code), std::move(name), "", "", ""}; }
};

// A damaged record cannot be read: it is no unit and no operator group (it
// used to read as a unit of code 0 without a name, and a group of nobody).
TEST_F(UnitTest, ADamagedRecordIsNoUnitAndNoGroup) {
  WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001"}}, {"会计", {"乙"}, {"p"}, {"分部!1002"}}});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_folder / "cdk\\hsdw.edb", 1, true);
  yj::testing::DamageRecordOnDisk(OperatorDbPath(), 1, true);
  EXPECT_EQ(Names(), std::vector<std::string>{"1002:分部"});
  std::int64_t damagedUnits = 0;
  ASSERT_TRUE(ReadAccountingUnitTable(Db(), damagedUnits).ok());
  EXPECT_EQ(damagedUnits, 1);
  std::int64_t damagedGroups = 0;
  const OperatorGroups groups = ReadOperatorGroupTable(OperatorDbPath(), Db(), damagedGroups);
  ASSERT_TRUE(groups.ok()) << groups.error();
  ASSERT_EQ(groups->size(), 1u);
  EXPECT_EQ((*groups)[0].groupPath, "会计");
  EXPECT_EQ(damagedGroups, 1);
}

// A damaged unit record may hold the code or name a new or changed unit
// takes, or be the unit deleted; a damaged operator record may list the
// unit in its members' units, which a recode or deletion could not carry
// into it. Each change is refused with the table named, nothing changed.
TEST_F(UnitTest, ADamagedRecordRefusesTheChangesItCouldHide) {
  struct Case {
    const char* table;
    std::function<Outcome(const PasswordEntry&)> run;
    const char* message;
  };
  const Case cases[] = {
      {"cdk\\hsdw.edb", [](const PasswordEntry& pw) { return CreateAccountingUnit(Input("1003", "新"), pw); },
       "hsdw.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"cdk\\hsdw.edb",
       [](const PasswordEntry& pw) { return ModifyAccountingUnit(2, Input("1003", "分部"), pw, "1001"); },
       "hsdw.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"cdk\\hsdw.edb", [](const PasswordEntry& pw) { return DeleteAccountingUnit(2, pw, "1001"); },
       "hsdw.edb 有 1 行已损坏，不能删除（请用数据修复）"},
      {"cdk\\pswd.edb",
       [](const PasswordEntry& pw) { return ModifyAccountingUnit(2, Input("1003", "分部"), pw, "1001"); },
       "pswd.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"cdk\\pswd.edb", [](const PasswordEntry& pw) { return DeleteAccountingUnit(2, pw, "1001"); },
       "pswd.edb 有 1 行已损坏，不能删除（请用数据修复）"},
  };
  for (const Case& c : cases) {
    SetUp();
    store::CloseAllTables();
    yj::testing::DamageRecordOnDisk(m_folder / c.table, 1, true);
    const std::string units = fs::ReadFile(m_folder / "cdk\\hsdw.edb").value_or("");
    const std::string operators = fs::ReadFile(OperatorDbPath()).value_or("");
    const Outcome outcome = c.run(Db());
    EXPECT_FALSE(outcome.ok) << c.message;
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, WarningIcon) << c.message;
    store::CloseAllTables();
    EXPECT_EQ(fs::ReadFile(m_folder / "cdk\\hsdw.edb").value_or(""), units) << c.message;
    EXPECT_EQ(fs::ReadFile(OperatorDbPath()).value_or(""), operators) << c.message;
    EXPECT_TRUE(fs::FolderExists(m_folder / "hsk\\1002").There()) << c.message;
    EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1003").There()) << c.message;
  }
}

TEST_F(UnitTest, InputChecks) {
  struct Case {
    UnitInput input;
    std::string message;
  };
  const Case cases[] = {
      {Input("", "新"), "请填写单位代码和单位名称"},
      {Input("1003", ""), "请填写单位代码和单位名称"},
      {Input(".", "新"), "单位代码只能由数字组成"},
      {Input("..", "新"), "单位代码只能由数字组成"},
      {Input("10a3", "新"), "单位代码只能由数字组成"},
      {Input("1.5", "新"), "单位代码只能由数字组成"},
      {Input("-3", "新"), "单位代码只能由数字组成"},
      // A longer code is refused saying the width, never cut to 15 digits.
      {Input("1234567890123456", "新"), "单位代码最多15位数字，现有16位"},
      {Input("123456789012345678901234567890", "新"), "单位代码最多15位数字，现有30位"},
      // 0 would make the books folder hsk\0.
      {Input("0", "新"), "单位代码：必须是 1 到 999999999999999 之间的整数"},
      {Input("000", "新"), "单位代码：必须是 1 到 999999999999999 之间的整数"},
      {Input("1003", "新!部"), "单位名称中不能含有 | & ! 字符"},
      {Input("1003", "新|部"), "单位名称中不能含有 | & ! 字符"},
      {Input("1001", "新"), "单位代码或名称重复，请修改"},
      {Input("001001", "新"), "单位代码或名称重复，请修改"},  // the same number
      {Input("1003", "分部"), "单位代码或名称重复，请修改"},
      // Keys compare as stored: outer blanks and full-width digits go.
      {Input(" 1001", "新"), "单位代码或名称重复，请修改"},
      {Input("1001 ", "新"), "单位代码或名称重复，请修改"},
      {Input("１００１", "新"), "单位代码或名称重复，请修改"},
      {Input("1003", " 分部 "), "单位代码或名称重复，请修改"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = CreateAccountingUnit(c.input, Db());
    EXPECT_FALSE(outcome.ok) << c.input.code << " " << c.input.name;
    EXPECT_EQ(outcome.message, c.message) << c.input.code << " " << c.input.name;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部"}));
  EXPECT_EQ(fs::ListFolders(m_folder / "hsk").Names(), (std::vector<std::string>{"1001", "1002"}));
}

TEST_F(UnitTest, CreateCopiesTheTemplateAndEmptiesTheBooks) {
  const Outcome outcome = CreateAccountingUnit(Input(" ０1003 ", "新单位 "), Db());
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  // The folder is named by the stored number.
  EXPECT_EQ(Records(m_folder / "hsk\\1003\\pz.edb"), 0);
  // No table of the new books keeps a record of the template.
  for (const auto& name : fs::ListFiles(m_folder / "hsk\\1003", "*.edb").Names())
    EXPECT_EQ(Records(m_folder / ("hsk\\1003\\" + name)), 0) << name;
  EXPECT_EQ(Records(m_folder / "hsk\\1003\\other.edb"), 0);
  EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1003\\vedi.ini").There());
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部", "1003:新单位"}));
  // Nobody is given the new unit.
  EXPECT_EQ(StoredUnitEntries(), (std::vector<std::string>{"总部!1001&分部!1002", "分部!1002"}));
}

TEST_F(UnitTest, CreateRefusesAFolderThatExists) {
  ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1004"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "hsk\\1004\\keep.txt", "x"));
  EXPECT_FALSE(CreateAccountingUnit(Input("1004", "四"), Db()).ok);
  EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1004\\keep.txt").There());
  EXPECT_EQ(Names().size(), 2u);
}

// The addition's first step, the books copied into a work folder, fails
// when that folder cannot be made (a file stands where it goes): the
// failure says why, never a bare 添加失败, and no unit is added.
TEST_F(UnitTest, AnAdditionWhoseFirstStepFailsSaysWhy) {
  ASSERT_TRUE(fs::CreateFolder(m_folder / "lsk"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "lsk\\dwxj", "a file where the work folder goes"));
  const Outcome outcome = CreateAccountingUnit(Input("1005", "五"), Db());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message.rfind("添加失败：", 0), 0u) << outcome.message;
  EXPECT_GT(outcome.message.size(), std::string("添加失败：").size()) << outcome.message;
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1005").There());
}

TEST_F(UnitTest, ModifyAddressKeepsTheFolder) {
  const Outcome outcome = ModifyAccountingUnit(2, {"1002", "分部", "新地址", "", ""}, Db(), "1001");
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(outcome.message, "修改成功");
  EXPECT_EQ(ReadAccountingUnits(Db())[1].address, "新地址");
  EXPECT_EQ(Records(m_folder / "hsk\\1002\\pz.edb"), 3);
}

TEST_F(UnitTest, ModifyCodeMovesTheFolderAndTheOperatorsFollow) {
  const Outcome outcome = ModifyAccountingUnit(2, Input("1003", "西部"), Db(), "1001");
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1002").There());
  EXPECT_EQ(Records(m_folder / "hsk\\1003\\pz.edb"), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1003:西部"}));
  EXPECT_EQ(StoredUnitEntries(), (std::vector<std::string>{"总部!1001&西部!1003", "西部!1003"}));
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\hsdw.edb").There());
  EXPECT_TRUE(fs::FileExists(m_folder / "lsk\\pswd.edb").There());
}

TEST_F(UnitTest, ModifyRefusals) {
  struct Case {
    std::int64_t record;
    UnitInput input;
    std::string message;
  };
  const Case cases[] = {
      {2, Input("1001", "分部"), "代码或名称重复，请修改"},
      {2, Input("1002", "总部"), "代码或名称重复，请修改"},
      {1, Input("1009", "总部"), "不能修改当前登录核算单位的代码"},
      {9, Input("1009", "无"), "单位代码不存在，单位名称和代码不能修改，如果需要修改单位代码，请用新建命令创建一个"},
      {9, Input("1001", "无"), "代码或名称重复，请修改"},  // duplicates are checked first
  };
  for (const Case& c : cases) EXPECT_EQ(ModifyAccountingUnit(c.record, c.input, Db(), "1001").message, c.message);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部"}));
  // Keeping its own code and name is no duplicate.
  EXPECT_TRUE(ModifyAccountingUnit(1, Input("1001", "总部"), Db(), "1001").ok);
}

// A name longer than 单位名称 (40 bytes) would be stored cut, and the cut
// name could equal another unit's: it is refused, naming the field and its
// width, and nothing changes.
TEST_F(UnitTest, TextsLongerThanTheirFieldsAreRefusedNotCut) {
  std::string longest;
  for (int i = 0; i < 20; ++i) longest += "长";
  ASSERT_TRUE(ModifyAccountingUnit(2, Input("1002", longest), Db(), "1001").ok);  // exactly 40 bytes
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:" + longest}));
  const auto entries = StoredUnitEntries();
  EXPECT_EQ(ModifyAccountingUnit(2, Input("1002", longest + "名称"), Db(), "1001").message,
            "单位名称不能超过40个字节（一个汉字占两个字节）");
  EXPECT_EQ(CreateAccountingUnit(Input("1003", longest + "单位"), Db()).message,
            "单位名称不能超过40个字节（一个汉字占两个字节）");
  EXPECT_EQ(ModifyAccountingUnit(1, Input("1001", longest + "x"), Db(), "1001").message,
            "单位名称不能超过40个字节（一个汉字占两个字节）");
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:" + longest}));
  EXPECT_EQ(StoredUnitEntries(), entries);
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1003").There());
}

TEST_F(UnitTest, AFailedModifyPutsTheTablesBackAndKeepsTheFolder) {
  ASSERT_TRUE(fs::WriteFile(OperatorDbPath(), "not a table"));
  const Outcome outcome = ModifyAccountingUnit(2, Input("1003", "西部"), Db(), "1001");
  // The failure says why: the operator table is no table.
  EXPECT_EQ(outcome.message, "修改失败：不是砚霁表文件：" + fs::ShownPath(OperatorDbPath()));
  EXPECT_EQ(outcome.icon, NoIcon);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部"}));
  EXPECT_EQ(Records(m_folder / "hsk\\1002\\pz.edb"), 3);
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1003").There());
}

TEST_F(UnitTest, ACopyIsVerifiedFileByFile) {
  const std::string copy = m_folder / "copy";
  EXPECT_FALSE(fs::FolderCopyVerified(m_folder / "ys", copy));  // nothing copied yet
  ASSERT_TRUE(fs::CopyFolderTree(m_folder / "ys", copy));
  EXPECT_TRUE(fs::FolderCopyVerified(m_folder / "ys", copy));
  ASSERT_TRUE(fs::WriteFile(copy + "\\hsk\\1001\\vedi.ini", "[y]\r\n"));
  EXPECT_FALSE(fs::FolderCopyVerified(m_folder / "ys", copy));
  ASSERT_TRUE(fs::WriteFile(copy + "\\hsk\\1001\\vedi.ini", "[x]\r\n"));
  ASSERT_TRUE(fs::DeleteFile(copy + "\\hsk\\1001\\other.edb"));
  EXPECT_FALSE(fs::FolderCopyVerified(m_folder / "ys", copy));
}

TEST_F(UnitTest, DeleteRemovesRecordFolderAndListEntriesAndKeepsASafetyCopy) {
  const Outcome outcome = DeleteAccountingUnit(2, Db(), "1001");
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部"}));
  EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1002").There());
  EXPECT_EQ(Records(m_folder / "lsk\\dwbf\\1002\\pz.edb"), 3);
  EXPECT_EQ(StoredUnitEntries(), (std::vector<std::string>{"总部!1001", ""}));
  EXPECT_EQ(DeleteAccountingUnit(1, Db(), "1002").message, "只有一个核算单位，不能删除，否则不能登陆");
}

TEST_F(UnitTest, DeleteRefusesTheUnitLoggedIn) {
  EXPECT_EQ(DeleteAccountingUnit(1, Db(), "1001").message, "不能删除当前登录的核算单位");
  EXPECT_FALSE(DeleteAccountingUnit(7, Db(), "1001").ok);  // no such record: nothing happens
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(UnitTest, DeleteStopsWhenABackupFails) {
  ASSERT_TRUE(fs::DeleteFile(OperatorDbPath()));
  ASSERT_TRUE(fs::DeleteFile(fs::ReplaceExtension(OperatorDbPath(), ".edt")));
  EXPECT_EQ(DeleteAccountingUnit(2, Db(), "1001").message.rfind("数据备份失败：", 0), 0u);
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_EQ(Records(m_folder / "hsk\\1002\\pz.edb"), 3);
}

TEST_F(UnitTest, DeleteRestoresTablesAndFolderWhenALaterStepFails) {
  // The operator table copies (it is bytes) but does not open: the list
  // update fails after the unit record was deleted.
  ASSERT_TRUE(fs::WriteFile(OperatorDbPath(), "not a table"));
  const Outcome outcome = DeleteAccountingUnit(2, Db(), "1001");
  EXPECT_EQ(outcome.message, "操作失败：不是砚霁表文件：" + fs::ShownPath(OperatorDbPath()));
  EXPECT_EQ(outcome.icon, ErrorIcon);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部"}));
  EXPECT_EQ(Records(m_folder / "hsk\\1002\\pz.edb"), 3);
}

// A unit table that exists but does not open, or is a table of another
// layout (one holding no 单位代码 read every record as a unit of code 0, and
// an empty one as no unit), is never read as holding no unit: each routine
// that reads it says why and changes nothing. A table not made yet holds no
// unit.
TEST_F(UnitTest, AUnitTableThatDoesNotOpenIsSaidNotReadAsEmpty) {
  enum class Kind { Damaged, WrongPassword, OtherLayout };
  struct Case {
    const char* table;  // how the unit table fails to open
    Kind kind;
  };
  struct Routine {
    const char* name;
    std::function<Outcome(const PasswordEntry&)> run;
  };
  const std::vector<Routine> routines = {
      {"保存", [](const PasswordEntry& pw) { return CreateAccountingUnit(Input("1003", "新厂"), pw); }},
      {"修改", [](const PasswordEntry& pw) { return ModifyAccountingUnit(2, Input("1002", "西部"), pw, "1001"); }},
      {"删除", [](const PasswordEntry& pw) { return DeleteAccountingUnit(2, pw, "1001"); }},
  };
  const std::string path = m_folder / "cdk\\hsdw.edb";
  const std::string kept = fs::ReadFile(path).value_or("");
  for (const Case& c : {Case{"damaged", Kind::Damaged}, Case{"wrong password", Kind::WrongPassword},
                        Case{"another table's layout", Kind::OtherLayout}}) {
    if (c.kind == Kind::OtherLayout) {
      ASSERT_TRUE(store::DeleteTableFiles(path));
      ASSERT_TRUE(store::CreateTable(path, {{"标题", store::FieldType::Text, 40}, {"编号", store::FieldType::Double}}))
          << store::LastStoreError();
    } else {
      ASSERT_TRUE(fs::WriteFile(path, c.kind == Kind::Damaged ? std::string("not a table") : kept));
    }
    const PasswordEntry password = c.kind == Kind::WrongPassword ? m_material.SettingsPassword() : Db();
    std::int64_t damaged = 0;
    const AccountingUnits read = ReadAccountingUnitTable(password, damaged);
    EXPECT_FALSE(read.ok()) << c.table;
    EXPECT_EQ(read.error().rfind("无法打开", 0), 0u) << c.table << ": " << read.error();
    if (c.kind == Kind::OtherLayout) EXPECT_NE(read.error().find("单位代码"), std::string::npos) << read.error();
    for (const Routine& r : routines) {
      const Outcome outcome = r.run(password);
      EXPECT_FALSE(outcome.ok) << c.table << " " << r.name;
      EXPECT_EQ(outcome.message, read.error()) << c.table << " " << r.name;
      EXPECT_EQ(outcome.icon, ErrorIcon) << c.table << " " << r.name;
      EXPECT_FALSE(fs::Exists(m_folder / "hsk\\1003").There()) << c.table << " " << r.name;
      EXPECT_EQ(Records(m_folder / "hsk\\1002\\pz.edb"), 3) << c.table << " " << r.name;
      EXPECT_EQ(StoredUnitEntries(), (std::vector<std::string>{"总部!1001&分部!1002", "分部!1002"}));
    }
  }
  ASSERT_TRUE(fs::WriteFile(path, kept));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1001:总部", "1002:分部"}));

  ASSERT_TRUE(store::DeleteTableFiles(path));
  std::int64_t damaged = 0;
  const AccountingUnits none = ReadAccountingUnitTable(Db(), damaged);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace yj::shell
