// The roster's plain routines over a seeded personnel folder: department
// matching and rename, queries, column list, rebuild, records, birthdays.
#include <gtest/gtest.h>

#include <functional>

#include "personnel/birthdays.h"
#include "personnel/roster_columns.h"
#include "personnel/roster_queries.h"
#include "personnel/roster_rebuild.h"
#include "personnel/roster_records.h"
#include "personnel/roster_report.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/report/report_model.h"
#include "platform/store/read_faults.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"
#include "platform/text/status.h"
#include "testing/damaged_records.h"

namespace yj::personnel {
namespace {

using testing::PersonnelTest;

std::vector<std::string> Departments(const std::vector<RosterEmployee>& employees) {
  std::vector<std::string> out;
  for (const auto& e : employees) out.push_back(e.department);
  return out;
}

TEST(DepartmentPathMatchesTest, MatchesThePathAndWhatLiesBelowIt) {
  struct Case {
    std::string path, department;
    bool match;
  } cases[] = {
      {"总部", "总部", true},
      {"总部", "总部\\财务部", true},
      {"总部\\财务部", "总部\\财务部\\出纳", true},
      {"总部\\财务", "总部\\财务部", false},  // a sibling whose name extends the path
      {"总部\\财务部", "总部", false},
      {"", "任何部门", true},
      {"总部", "", false},
      // "\x81\x5c" is one character whose trail byte is "\": no separator.
      {"A\x81", "A\x81\x5c" "B", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DepartmentPathMatches(c.path, c.department), c.match) << c.department;
}

TEST_F(PersonnelTest, EmployeesComeInRecordOrderWithoutDeletedOnes) {
  AddEmployee("1", "甲", "总部\\财务部");
  AddEmployee("2", "乙", "总部");
  AddEmployee("3", "丙", "分公司");
  {
    store::Table table = Open("rsk\\hmc.edb");
    table.GoTo(2);
    EXPECT_TRUE(table.MarkDeleted());
  }
  const RosterEmployees read = ReadRosterEmployees(Folder(), Db(), m_leftOut);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, (std::vector<RosterEmployee>{{"1", "甲", "总部\\财务部"}, {"3", "丙", "分公司"}}));
  // No roster made yet: nobody, and nothing wrong.
  const RosterEmployees none = ReadRosterEmployees(Path("nowhere"), Db(), m_leftOut);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

TEST_F(PersonnelTest, RenameRewritesTheBranchButNotASiblingThatExtendsItsName) {
  AddEmployee("1", "甲", "总部\\财务");
  AddEmployee("2", "乙", "总部\\财务\\出纳");
  AddEmployee("3", "丙", "总部\\财务部");
  AddEmployee("4", "丁", "分部\\财务");
  const RenameResult renamed = RenameDepartmentInRoster(Roster(), Db(), "总部\\财务", "总部\\会计");
  ASSERT_TRUE(renamed.ok()) << renamed.error();
  EXPECT_EQ(*renamed, 2);
  EXPECT_EQ(Departments(ReadRosterEmployees(Folder(), Db(), m_leftOut).value()),
            (std::vector<std::string>{"总部\\会计", "总部\\会计\\出纳", "总部\\财务部", "分部\\财务"}));
}

TEST_F(PersonnelTest, QueriesCopyTheMatchesAndDescribeThem) {
  AddEmployee("1", "甲", "总部\\财务", {{"性别", store::Value("男")}, {"出生年月", Day(1980, 5, 1)}});
  AddEmployee("2", "乙", "总部\\财务部", {{"性别", store::Value("女")}, {"出生年月", Day(1980, 5, 2)}});
  AddEmployee("3", "丙", "总部\\财务\\出纳", {{"性别", store::Value("男")}, {"出生年月", Day(1980, 5, 3)}});
  const std::string query = RosterQueryTablePath(m_folder.Path());
  auto names = [&] {
    std::vector<std::string> out;
    store::Table table = Open("lsk\\lssj.edb");
    for (bool ok = table.GoFirst(); ok; ok = table.GoNext()) out.push_back(table.Text("姓名"));
    return out;
  };
  const double may2 = text::DateSerial({1980, 5, 2, 0, 0, 0});
  const double may3 = text::DateSerial({1980, 5, 3, 0, 0, 0});
  const std::string dateLabel = "出生年月：" + text::DateText(may2) + "-" + text::DateText(may3);
  struct Case {
    std::function<QueryResult()> run;
    std::string label;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {[&] { return QueryRosterByText(Roster(), query, Db(), "性别", "男"); }, "性别：男", {"甲", "丙"}},
      {[&] { return QueryRosterByText(Roster(), query, Db(), "性", "男"); }, "性：男", {}},
      // 部门 is a memo: no text column, so it matches nothing.
      {[&] { return QueryRosterByText(Roster(), query, Db(), "部门", "总部\\财务"); }, "部门：总部\\财务", {}},
      {[&] { return QueryRosterByDate(Roster(), query, Db(), "出生年月", may2, may3); }, dateLabel, {"乙", "丙"}},
      {[&] { return QueryRosterByDate(Roster(), query, Db(), "出生年月", may3, may2); }, "", {}},
      {[&] { return QueryRosterByDepartment(Roster(), query, Db(), "总部\\财务"); }, "部门：总部\\财务", {"甲", "丙"}},
  };
  for (const auto& c : cases) {
    const QueryResult result = c.run();
    ASSERT_TRUE(result.ok()) << result.error();
    if (!c.label.empty()) {
      EXPECT_EQ(result->label, c.label);
    }
    EXPECT_EQ(names(), c.names) << c.label;
    EXPECT_EQ(result->count, static_cast<std::int64_t>(c.names.size())) << c.label;
  }
}

TEST_F(PersonnelTest, ColumnListIsBuiltFromTheRosterWhenMissing) {
  ASSERT_TRUE(ini::DeleteIniKey(PersonnelIniPath(Folder()), RosterDesignSection, ColumnListKey));
  const RosterColumnTable rows = LoadRosterColumnTable(Folder(), Db());
  ASSERT_EQ(rows.size(), 2u + 25u + 2u + 4u + 1u);
  EXPECT_EQ(rows[0], (RosterColumnRow{"档案编号", "10", "1"}));
  EXPECT_EQ(rows[7], (RosterColumnRow{"出生年月", "18", "1"}));  // a date: 18, within the first 14
  EXPECT_EQ(rows[13], (RosterColumnRow{"体重", "6", "1"}));
  EXPECT_EQ(rows[14], (RosterColumnRow{"入本单位时间", "18", "0"}));  // from the 15th on: hidden
  EXPECT_EQ(rows[16], (RosterColumnRow{"原工作单位", "30", "0"}));
  EXPECT_EQ(rows.back(), (RosterColumnRow{"应收款", "18", "0"}));
  // Written back, and the join survives an empty last text.
  EXPECT_EQ(SplitColumnList(ini::ReadIniString(PersonnelIniPath(Folder()), RosterDesignSection, ColumnListKey)),
            rows);
  EXPECT_EQ(JoinColumnList({{"a", "1", ""}}), "a!1! ");
  EXPECT_EQ(JoinColumnList({}), " ");
}

TEST_F(PersonnelTest, PrintSettingsKeepTenItemsAtCreation) {
  const std::string iniPath = PersonnelIniPath(Folder());
  EXPECT_EQ(RosterPrintSettingsAtCreation(Folder())[4], "8");
  EXPECT_EQ(RereadRosterPrintSettings(Folder())[4], "0.8");
  ASSERT_TRUE(ini::WriteIniString(iniPath, "花名册", "边距文本", "1,2,3,4,5,6,1,A5,1,2,11,12"));
  const auto items = RosterPrintSettingsAtCreation(Folder());
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[7], "A5");
}

TEST(RosterDesignCheckTest, RefusesDesignsThatCannotBecomeATable) {
  struct Case {
    RosterDesign design;
    bool ok;
  } cases[] = {
      {{{{"职务", 10, "10"}}, {"简历"}}, true},
      {{{{"出生", 8, ""}}, {}}, true},  // a date needs no width
      {{{{"", 10, "10"}}, {}}, false},
      {{{{"姓名", 10, "10"}}, {}}, false},
      {{{{"职务", 10, "10"}, {"职务", 8, ""}}, {}}, false},
      {{{{"职务", 10, "10"}}, {"职务"}}, false},
      {{{{"职!务", 10, "10"}}, {}}, false},
      {{{}, {"简&历"}}, false},
      {{{{"职务", 10, "0"}}, {}}, false},
      {{{{"职务", 10, "70000"}}, {}}, false},
      {{{{"职务", 10, "1.5"}}, {}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckRosterDesign(c.design).ok, c.ok);
}

TEST_F(PersonnelTest, RebuildKeepsTheValuesOfKeptColumns) {
  AddEmployee("1", "甲", "总部", {{"性别", store::Value("男")}, {"岗位", store::Value("会计")},
                                   {"籍贯", store::Value("2024-01-05")}, {"个人简历", store::Value("很长的简历")}});
  AddEmployee("2", "乙", "总部", {{"性别", store::Value("女")}, {"籍贯", store::Value("北京")}});
  RosterDesign design = ReadRosterDesign(Folder());
  // A new column in the middle, 岗位 renamed (its values go), 籍贯 becomes a
  // date, 性别 narrowed to one character.
  design.columns.insert(design.columns.begin() + 1, {"新栏目", 10, "8"});
  for (auto& column : design.columns) {
    if (column.name == "岗位") column.name = "职位";
    if (column.name == "籍贯") column.typeCode = 8;
    if (column.name == "性别") column.widthText = "3";
  }
  const LosingFields losing = FieldsLosingData(Folder(), design, Db());
  ASSERT_TRUE(losing.ok()) << losing.error();
  EXPECT_EQ(*losing, (std::vector<std::string>{"岗位"}));
  const RebuildResult rebuilt = RebuildRosterTable(m_folder.Path(), Folder(), design, Db());
  ASSERT_TRUE(rebuilt.outcome.ok) << rebuilt.outcome.message;
  EXPECT_EQ(rebuilt.outcome.message, "保存成功！");

  store::Table table = Open("rsk\\hmc.edb");
  ASSERT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.FieldName(4), "新栏目");
  EXPECT_EQ(table.Text("性别"), "男");
  EXPECT_EQ(table.Text("职位"), "");
  EXPECT_EQ(table.FieldPosition("岗位"), 0);
  EXPECT_EQ(text::DateText(table.Date("籍贯")), text::DateText(text::DateSerial({2024, 1, 5, 0, 0, 0})));
  EXPECT_EQ(table.Text("个人简历"), "很长的简历");
  table.GoNext();
  EXPECT_EQ(table.Date("籍贯"), 0.0);  // "北京" is no date
  EXPECT_TRUE(table.Close());
  const std::string iniPath = PersonnelIniPath(Folder());
  EXPECT_EQ(ini::ReadIniString(iniPath, RosterDesignSection, ColumnListKey), rebuilt.columnListText);
  EXPECT_EQ(ReadRosterDesign(Folder()).columns[1].name, "新栏目");
}

// A narrowed or retyped column counts the records whose values would be cut
// or emptied; a value that fits the new width, or reads as the same date,
// is not counted, and a design that loses nothing asks nothing.
TEST_F(PersonnelTest, ARedesignCountsTheValuesItWouldCutOrEmpty) {
  AddEmployee("1", "甲", "总部", {{"籍贯", store::Value("京")}, {"婚况", store::Value("已婚")}});
  AddEmployee("2", "乙", "总部", {{"籍贯", store::Value("沪")}, {"婚况", store::Value("1985-03-01")}});
  AddEmployee("3", "丙", "总部",
              {{"籍贯", store::Value("二三")}, {"婚况", store::Value("未婚")}, {"出生年月", Day(1990, 2, 3)}});
  struct Change {
    const char* column;
    int typeCode;
    const char* width;
  };
  struct Case {
    std::vector<Change> changes;
    std::vector<std::string> lost;  // "name|change|records"
  };
  const Case cases[] = {
      {{{"籍贯", 10, "2"}}, {"籍贯|长度改为2|1"}},
      {{{"婚况", 8, "10"}}, {"婚况|改为日期型|2"}},
      {{{"籍贯", 10, "2"}, {"婚况", 8, "10"}}, {"婚况|改为日期型|2", "籍贯|长度改为2|1"}},
      {{{"出生年月", 10, "4"}}, {"出生年月|改为文本型，长度4|1"}},
      // Every value fits or stays the same date: nothing is lost.
      {{{"籍贯", 10, "4"}, {"出生年月", 10, "10"}}, {}},
  };
  for (const Case& c : cases) {
    RosterDesign design = ReadRosterDesign(Folder());
    for (const Change& change : c.changes)
      for (auto& column : design.columns)
        if (column.name == change.column) column = {column.name, change.typeCode, change.width};
    const LosingValues losses = ValuesLosingData(Folder(), design, Db());
    ASSERT_TRUE(losses.ok()) << losses.error();
    std::vector<std::string> lost;
    for (const ColumnLoss& loss : *losses)
      lost.push_back(loss.name + "|" + loss.change + "|" + text::IntToText(loss.records));
    EXPECT_EQ(lost, c.lost) << c.changes.front().column;
    EXPECT_EQ(DesignLossQuestion({}, *losses).empty(), c.lost.empty());
  }
  const ColumnLoss cut{"籍贯", "长度改为2", "将被截短", 1};
  EXPECT_EQ(DesignLossQuestion({"岗位"}, {cut}),
            "以下栏目已有内容，保存后这些内容将被删除：岗位。"
            "以下栏目的内容不能全部保留：籍贯（长度改为2，1条记录的内容将被截短）。确定要保存吗？");
}

TEST_F(PersonnelTest, FailedRebuildLeavesRosterAndDesignByteIdentical) {
  AddEmployee("1", "甲", "总部");
  const std::string iniPath = PersonnelIniPath(Folder());
  const auto rosterBefore = fs::ReadFile(Roster());
  const auto iniBefore = fs::ReadFile(iniPath);
  RosterDesign design = ReadRosterDesign(Folder());
  design.columns.pop_back();
  {
    // The roster held open elsewhere in the program cannot be replaced.
    store::Table holder;
    store::OpenOptions options;
    options.password = DbText();
    options.readOnly = true;
    ASSERT_TRUE(holder.Open(Roster(), options));
    const RebuildResult rebuilt = RebuildRosterTable(m_folder.Path(), Folder(), design, Db());
    EXPECT_FALSE(rebuilt.outcome.ok);
    EXPECT_NE(rebuilt.outcome.message.find("保存失败！"), std::string::npos);
  }
  EXPECT_EQ(fs::ReadFile(Roster()), rosterBefore);
  EXPECT_EQ(fs::ReadFile(iniPath), iniBefore);
}

// A damaged employee record cannot be copied into the rebuilt roster: the
// rebuild refuses, naming the roster, and the record's bytes stay.
TEST_F(PersonnelTest, RebuildOverADamagedRecordRefusesAndKeepsIt) {
  AddEmployee("1", "甲", "总部");
  AddEmployee("2", "乙", "总部");
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Roster(), 2, true);
  const std::string record = yj::testing::RecordBytesOnDisk(Roster(), 2, true);
  RosterDesign design = ReadRosterDesign(Folder());
  design.columns.insert(design.columns.begin(), {"新栏目", 10, "8"});
  const RebuildResult rebuilt = RebuildRosterTable(m_folder.Path(), Folder(), design, Db());
  EXPECT_FALSE(rebuilt.outcome.ok);
  EXPECT_EQ(rebuilt.outcome.message, "hmc.edb 有 1 行已损坏，不能重建（请用数据修复）\r\n保存失败！");
  store::CloseAllTables();
  EXPECT_NE(fs::ReadFile(Roster()).value_or("").find(record), std::string::npos);
  EXPECT_EQ(ReadRosterDesign(Folder()).columns.front().name, design.columns[1].name);
}

// A roster filled in the commit after its creation (its older header slot
// counts no employees) with its header slot in force and its first record
// damaged: how many employees were committed cannot be told. The design's
// save refuses, naming the roster and the way back, and the roster file
// stays as it was; it never becomes an empty roster.
TEST_F(PersonnelTest, ARosterWhoseRecordCountCannotBeToldIsNeverRebuiltEmpty) {
  {
    store::Table table = Open("rsk\\hmc.edb");
    for (const char* number : {"1", "2", "3", "4", "5"}) {
      ASSERT_TRUE(table.AddBlankRecord());
      ASSERT_TRUE(table.Write("档案编号", store::Value(number)));
      ASSERT_TRUE(table.Write("姓名", store::Value(std::string("员工") + number)));
    }
    ASSERT_TRUE(table.Close());
  }
  yj::testing::DamageNewerHeaderSlot(Roster());
  yj::testing::DamageRecordOnDisk(Roster(), 1, true);
  const auto rosterBefore = fs::ReadFile(Roster());
  const auto iniBefore = fs::ReadFile(PersonnelIniPath(Folder()));
  const auto namesTheRosterAndTheBackup = [](const std::string& said) {
    return said.find("hmc.edb") != std::string::npos && said.find("备份") != std::string::npos;
  };
  RosterDesign design = ReadRosterDesign(Folder());
  design.columns.insert(design.columns.begin(), {"新栏目", 10, "8"});
  const LosingFields losing = FieldsLosingData(Folder(), design, Db());
  EXPECT_FALSE(losing.ok());
  EXPECT_TRUE(namesTheRosterAndTheBackup(losing.error())) << losing.error();
  const RebuildResult rebuilt = RebuildRosterTable(m_folder.Path(), Folder(), design, Db());
  EXPECT_FALSE(rebuilt.outcome.ok);
  EXPECT_TRUE(namesTheRosterAndTheBackup(rebuilt.outcome.message)) << rebuilt.outcome.message;
  store::CloseAllTables();
  EXPECT_TRUE(fs::ReadFile(Roster()) == rosterBefore);  // (bytes: not printed)
  EXPECT_EQ(fs::ReadFile(PersonnelIniPath(Folder())), iniBefore);
}

// A damaged employee record cannot be read: each reader of the roster lists
// the others and says how many it left out.
TEST_F(PersonnelTest, TheRosterReadersSayTheDamagedRecordsTheyLeaveOut) {
  AddEmployee("1", "甲", "总部", {{"出生年月", Day(1990, 3, 15)}});
  AddEmployee("2", "乙", "总部", {{"出生年月", Day(1991, 3, 15)}});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Roster(), 1, true);
  const std::string said = "hmc.edb 有 1 行已损坏，未列出（请用数据修复）";
  const struct {
    const char* reader;
    std::function<std::size_t(std::string&)> listed;  // how many it listed
  } cases[] = {
      {"employees", [&](std::string& leftOut) { return ReadRosterEmployees(Folder(), Db(), leftOut).value().size(); }},
      {"birthdays",
       [&](std::string& leftOut) {
         return ListBirthdays(Roster(), Db(), "出生年月", text::DateSerial({2024, 3, 15}), leftOut).value().size();
       }},
      {"the roster report",
       [&](std::string& leftOut) {
         report::Report report;
         BuildRosterColumns(report, LoadRosterColumnTable(Folder(), Db()), true);
         return static_cast<std::size_t>(FeedRosterRecords(report, Roster(), Db(), leftOut).value());
       }},
      {"a query",
       [&](std::string& leftOut) {
         const QueryResult found =
             QueryRosterByDepartment(Roster(), RosterQueryTablePath(m_folder.Path()), Db(), "总部");
         leftOut = found.value().leftOut;
         return static_cast<std::size_t>(found->count);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    std::string leftOut;
    EXPECT_EQ(c.listed(leftOut), 1u);
    EXPECT_EQ(leftOut, said);
  }
  // The card of the damaged record is no employee with empty values.
  const Result<FieldTexts> card = ReadRecordTexts(Roster(), Db(), 1);
  EXPECT_FALSE(card.ok());
  EXPECT_EQ(card.error(), "hmc.edb 有 1 行已损坏，不能显示（请用数据修复）");
  EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 2).value().at("姓名"), "乙");
}

// A check whose "none" may hang on a damaged employee record is no answer:
// the number may be that employee's, and what a redesign would lose cannot
// be counted. Each refuses, naming the roster, and writes nothing; an
// employee found is changed as before.
TEST_F(PersonnelTest, ACheckThatMayHangOnADamagedRecordRefusesAndWritesNothing) {
  AddEmployee("1", "甲", "总部", {{"岗位", store::Value("会计")}, {"籍贯", store::Value("北京")}});
  AddEmployee("2", "乙", "总部", {{"籍贯", store::Value("上海")}});
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(Roster(), 1, true);
  const RosterTables tables{Roster(), Roster(), false, Db()};
  RosterDesign dropped = ReadRosterDesign(Folder());
  std::erase_if(dropped.columns, [](const RosterColumn& column) { return column.name == "岗位"; });
  RosterDesign narrowed = ReadRosterDesign(Folder());
  for (auto& column : narrowed.columns)
    if (column.name == "籍贯") column.widthText = "1";
  const auto said = [](const shell::Outcome& o) { return Status{o.ok, o.message}; };
  const std::string rebuildRefused = "hmc.edb 有 1 行已损坏，不能重建（请用数据修复）\r\n保存失败！";
  struct Case {
    const char* what;
    std::function<Status()> run;
    std::string says;
  };
  const Case cases[] = {
      {"an employee added under the damaged one's number",
       [&] {
         return said(AddRosterRecord(tables, {{"档案编号", "1"}, {"姓名", "重"}}));
       },
       "hmc.edb 有 1 行已损坏，不能保存（请用数据修复）"},
      {"the damaged employee changed",
       [&] {
         return said(ModifyRosterRecord(tables, {1, "1"}, {{"档案编号", "1"}, {"姓名", "改"}}));
       },
       "hmc.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"an employee given the damaged one's number",
       [&] {
         return said(ModifyRosterRecord(tables, {2, "2"}, {{"档案编号", "1"}, {"姓名", "乙"}}));
       },
       "hmc.edb 有 1 行已损坏，不能修改（请用数据修复）"},
      {"a dropped column", [&] { return FieldsLosingData(Folder(), dropped, Db()).status(); }, rebuildRefused},
      {"a narrowed column", [&] { return ValuesLosingData(Folder(), narrowed, Db()).status(); }, rebuildRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    const std::string before = fs::ReadFile(Roster()).value_or("");
    const Status answer = c.run();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, c.says);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(Roster()).value_or("") == before) << "hmc.edb written";
    ASSERT_TRUE(fs::WriteFile(Roster(), before));
  }
  EXPECT_EQ(ModifyRosterRecord(tables, {2, "2"}, {{"档案编号", "2"}, {"姓名", "乙改"}}).message, "修改完成！");
}

TEST_F(PersonnelTest, RecordsAreAddedChangedAndDeletedByIdentity) {
  AddEmployee("1", "甲", "总部");
  AddEmployee("2", "乙", "总部\\财务");
  const std::string query = RosterQueryTablePath(m_folder.Path());
  ASSERT_TRUE(QueryRosterByDepartment(Roster(), query, Db(), "总部\\财务").ok());
  RosterTables tables{Roster(), query, true, Db()};

  EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", "1"}, {"姓名", "重"}}).message, "编号重复，请修改");
  // 档案编号 compares as stored: outer blanks and full-width digits are the
  // same number, never a second employee shown as "1".
  for (const char* typed : {"1 ", " 1", "１", "\xA1\xA1" "1"})
    EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", typed}, {"姓名", "重"}}).message, "编号重复，请修改") << typed;
  // A date field holds a date or nothing: "1" is refused, nothing written.
  const std::string rosterBefore = fs::ReadFile(Roster()).value_or("");
  EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", "5"}, {"姓名", "戊"}, {"出生年月", "1"}}).message,
            "出生年月：“1”不是日期，请按 1985-03-01、1985/3/1 或 19850301 填写");
  EXPECT_EQ(ModifyRosterRecord(tables, {1, "1"}, {{"档案编号", "1"}, {"出生年月", "1x"}}).message,
            "出生年月：“1x”不是日期，请按 1985-03-01、1985/3/1 或 19850301 填写");
  EXPECT_EQ(fs::ReadFile(Roster()).value_or(""), rosterBefore);
  const auto added = AddRosterRecord(tables, {{"档案编号", " ３ "}, {"姓名", "丙"}, {"出生年月", "19900203"}});
  EXPECT_EQ(added.message, "保存完成！");
  EXPECT_EQ(ReadRecordTexts(query, Db(), 2).value().at("档案编号"), "3");  // stored as compared
  // Query table now: 乙, 丙.
  EXPECT_EQ(ModifyRosterRecord(tables, {1, "9"}, {{"档案编号", "9"}}).message, "尚未保存本条信息，请先保存");
  EXPECT_EQ(ModifyRosterRecord(tables, {1, "2"}, {{"档案编号", "1"}}).message, "编号重复，请修改");
  EXPECT_EQ(ModifyRosterRecord(tables, {1, "2"}, {{"档案编号", "2"}, {"姓名", "乙改"}}).message, "修改完成！");
  EXPECT_EQ(ReadRecordTexts(query, Db(), 1).value().at("姓名"), "乙改");
  EXPECT_EQ(ReadRecordTexts(query, Db(), 2).value().at("出生年月"), text::DateText(text::DateSerial({1990, 2, 3, 0, 0, 0})));
  EXPECT_EQ(ReadRecordTexts(query, Db(), 1).value().at("出生年月"), "");

  // Deleting shown row 2 (丙) of the query removes 丙 from both tables.
  ASSERT_TRUE(DeleteLoadedRecord(tables, {2, "3"}).ok);
  std::vector<std::string> names;
  for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"甲", "乙改"}));
  ASSERT_TRUE(DeleteLoadedRecord(tables, {1, "2"}).ok);
  EXPECT_EQ(ReadRosterEmployees(Folder(), Db(), m_leftOut).value().size(), 1u);
  EXPECT_TRUE(ReadRecordTexts(query, Db(), 1).value().empty());
  EXPECT_EQ(LastDepartmentLevel("总部\\财务\\出纳"), "出纳");
  EXPECT_EQ(LastDepartmentLevel("总部"), "总部");
}

// 档案编号 is the key the card finds its employee by: an empty one is never
// saved, and a card that loaded no employee (新建, a query that found nobody)
// changes and deletes no one, also where an employee stored without a number
// stands in the roster; that employee is still reached by its own row.
TEST_F(PersonnelTest, AnEmptyNumberIsNoKeyAndABlankCardActsOnNoOne) {
  AddEmployee("", "nonumber", "总部");
  AddEmployee("2", "乙", "总部");
  const RosterTables tables{Roster(), Roster(), false, Db()};
  store::CloseAllTables();
  const std::string before = fs::ReadFile(Roster()).value_or("");
  struct Case {
    const char* what;
    std::function<shell::Outcome()> run;
    std::string says;
  };
  const Case cases[] = {
      {"a new employee without a number",
       [&] {
         return AddRosterRecord(tables, {{"姓名", "丙"}});
       },
       "档案编号：不能为空"},
      {"a number of blanks",
       [&] {
         return AddRosterRecord(tables, {{"档案编号", " \xA1\xA1"}, {"姓名", "丙"}});
       },
       "档案编号：不能为空"},
      {"a blank card changed",
       [&] {
         return ModifyRosterRecord(tables, {}, {{"档案编号", ""}, {"姓名", "覆盖"}});
       },
       "尚未保存本条信息，请先保存"},
      {"a blank card given a number",
       [&] {
         return ModifyRosterRecord(tables, {}, {{"档案编号", "9"}});
       },
       "尚未保存本条信息，请先保存"},
      {"an employee's number emptied",
       [&] {
         return ModifyRosterRecord(tables, {2, "2"}, {{"档案编号", ""}});
       },
       "档案编号：不能为空"},
      {"a blank card deleted", [&] { return DeleteLoadedRecord(tables, {}); }, "请选择删除对象"},
      {"an employee gone since the card loaded it",
       [&] {
         return DeleteLoadedRecord(tables, {5, "7"});
       },
       "尚未保存本条信息，请先保存"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const shell::Outcome answer = c.run();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, c.says);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(Roster()).value_or("") == before) << "hmc.edb written";
  }
  // The employee without a number, loaded from its row, takes one.
  EXPECT_EQ(ModifyRosterRecord(tables, {1, ""}, {{"档案编号", "1"}, {"姓名", "有编号"}}).message, "修改完成！");
  EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value().at("姓名"), "有编号");
  EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 2).value().at("姓名"), "乙");
}

TEST_F(PersonnelTest, NumbersLongerThanTheFieldAreRefusedRatherThanCutIntoOne) {
  // 档案编号 is text(10): two 11-byte numbers would both be stored as
  // "B009000000", and deleting one would delete both.
  RosterTables tables{Roster(), Roster(), false, Db()};
  const std::string before = fs::ReadFile(Roster()).value_or("");
  EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", "B0090000001"}, {"姓名", "甲"}}).message,
            "档案编号不能超过10个字节（一个汉字占两个字节）");
  EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", "B1"}, {"姓名", "一二三四五六七八九十甲"}}).message,
            "姓名不能超过20个字节（一个汉字占两个字节）");
  EXPECT_EQ(fs::ReadFile(Roster()).value_or(""), before);

  ASSERT_TRUE(AddRosterRecord(tables, {{"档案编号", "B009000000"}, {"姓名", "甲"}}).ok);
  ASSERT_TRUE(AddRosterRecord(tables, {{"档案编号", "B009000001"}, {"姓名", "乙"}}).ok);
  EXPECT_EQ(ModifyRosterRecord(tables, {2, "B009000001"}, {{"档案编号", "B0090000002"}}).message,
            "档案编号不能超过10个字节（一个汉字占两个字节）");
  ASSERT_TRUE(DeleteLoadedRecord(tables, {2, "B009000001"}).ok);
  const std::vector<RosterEmployee> left = ReadRosterEmployees(Folder(), Db(), m_leftOut).value();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "甲");
}

// A text under a name the roster has no field for (a column a design
// dropped, a card cell bound to none) is refused by the add and the change
// alike, naming it, and nothing is written; an empty one holds nothing to
// store and is passed over.
TEST_F(PersonnelTest, ATextForAFieldTheRosterLacksIsRefusedNeverDropped) {
  AddEmployee("10003", "丙", "总部");
  RosterTables tables{Roster(), Roster(), false, Db()};
  const std::string before = fs::ReadFile(Roster()).value_or("");
  const std::string refusal = "花名册没有“10”栏目，“ZZTYPED”不能保存";
  EXPECT_EQ(AddRosterRecord(tables, {{"档案编号", "N900"}, {"10", "ZZTYPED"}}).message, refusal);
  EXPECT_EQ(ModifyRosterRecord(tables, {1, "10003", {}}, {{"档案编号", "10003"}, {"10", "ZZTYPED"}}).message, refusal);
  EXPECT_TRUE(fs::ReadFile(Roster()).value_or("") == before) << "hmc.edb was written";
  EXPECT_TRUE(ModifyRosterRecord(tables, {1, "10003", {}}, {{"档案编号", "10003"}, {"姓名", "丙改"}, {"10", ""}}).ok);
  EXPECT_EQ(ReadRecordTexts(Roster(), Db(), 1).value().at("姓名"), "丙改");
}

TEST_F(PersonnelTest, BirthdaysOnAFixedDate) {
  AddEmployee("1", "甲", "", {{"出生年月", Day(1990, 3, 15)}});
  AddEmployee("2", "乙", "", {{"出生年月", Day(1988, 2, 29)}});
  AddEmployee("3", "丙", "");  // no birth date
  AddEmployee("4", "丁", "", {{"出生年月", Day(2000, 3, 15)}, {"籍贯", store::Value("2001-03-15")}});
  struct Case {
    text::DateParts today;
    std::string field;
    std::vector<Birthday> expected;
  } cases[] = {
      {{2024, 3, 15}, "出生年月", {{"甲", 34}, {"丁", 24}}},
      {{2024, 2, 29}, "出生年月", {{"乙", 36}}},
      {{2023, 3, 1}, "出生年月", {}},
      {{2024, 3, 15}, "籍贯", {{"丁", 23}}},  // a text field read as dates
  };
  for (const auto& c : cases) {
    const BirthdayList found = ListBirthdays(Roster(), Db(), c.field, text::DateSerial(c.today), m_leftOut);
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(*found, c.expected) << c.field << c.today.day;
  }
  const BirthdayList unknown = ListBirthdays(Roster(), Db(), "生日", text::DateSerial({2024, 3, 15}), m_leftOut);
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), BirthdayFieldUnknownText);
  EXPECT_EQ(BirthdayFieldName(Folder()), "出生年月");

  // The link takes a field that holds dates: a date field, or a text field
  // whose filled values all read as dates; never one that lists nobody
  // without a word.
  struct Link {
    const char* field;
    std::string refused;
  };
  for (const Link& link : {Link{"出生年月", ""}, Link{"籍贯", ""}, Link{"姓名", "“姓名”不是日期字段，不能作为出生年月"},
                           Link{"生日", "花名册中没有“生日”字段"}})
    EXPECT_EQ(CheckBirthdayField(Roster(), Db(), link.field), link.refused) << link.field;
}

// A roster that is there but does not open (damaged, or enciphered under
// another password) fails the reads, naming the file: it is never read as a
// roster of nobody.
TEST_F(PersonnelTest, ARosterThatDoesNotOpenFailsTheReadInsteadOfReadingAsEmpty) {
  AddEmployee("1", "甲", "总部", {{"出生年月", Day(1990, 3, 15)}});
  const double today = text::DateSerial({2024, 3, 15});
  // A roster enciphered under another password.
  const std::string other = Path("rsk\\另一个密码.edb");
  ASSERT_TRUE(store::CreateTable(other, {{"姓名", store::FieldType::Text, 20}}, "另一个密码"));
  struct Case {
    const char* name;
    std::function<Status()> read;
  };
  const Case cases[] = {
      {"employees", [&] { return ReadRosterEmployees(Folder(), Db(), m_leftOut).status(); }},
      {"birthdays", [&] { return ListBirthdays(Roster(), Db(), "出生年月", today, m_leftOut).status(); }},
      {"query columns", [&] { return ReadQueryColumns(Roster(), Db()).status(); }},
      {"record texts", [&] { return ReadRecordTexts(Roster(), Db(), 1).status(); }},
      {"department query",
       [&] { return QueryRosterByDepartment(Roster(), Path("lsk\\lssj.edb"), Db(), "总部").status(); }},
  };
  const struct Breakage {
    const char* name;
    std::function<void()> apply;
  } breakages[] = {
      {"damaged", [&] { ASSERT_TRUE(fs::WriteFile(Roster(), "damaged")); }},
      {"another password",
       [&] { ASSERT_TRUE(fs::WriteFile(Roster(), fs::ReadFile(other).value_or(""))); }},
  };
  const std::string before = fs::ReadFile(Roster()).value_or("");
  for (const Case& c : cases) {
    for (const Breakage& b : breakages) {
      SCOPED_TRACE(std::string(c.name) + ", " + b.name);
      b.apply();
      const Status read = c.read();
      EXPECT_FALSE(read.ok);
      EXPECT_NE(read.error.find(fs::ShownPath(Roster())), std::string::npos) << read.error;
      ASSERT_TRUE(fs::WriteFile(Roster(), before));
      EXPECT_TRUE(c.read().ok) << "mended";
    }
  }
}

// A roster whose read stops part-way (a damaged department of the last
// employee) feeds the report no record: no part of the roster is shown as
// the whole, and no employee with a department read as empty.
TEST_F(PersonnelTest, ARosterFeedThatStopsPartWayFeedsNoRecord) {
  AddEmployee("1", "甲", "总部");
  AddEmployee("2", "乙", "总部\\财务");
  AddEmployee("3", "丙", "分公司\\销售部");
  store::CloseAllTables();
  const std::string memoPath = Roster().substr(0, Roster().size() - 4) + ".edt";
  std::string memo = fs::ReadFile(memoPath).value_or("");
  ASSERT_GT(memo.size(), 2u);
  memo[memo.size() - 2] ^= 0x01;
  ASSERT_TRUE(fs::WriteFile(memoPath, memo));
  report::Report report;
  BuildRosterColumns(report, LoadRosterColumnTable(Folder(), Db()), true);
  const RosterFeed fed = FeedRosterRecords(report, Roster(), Db(), m_leftOut);
  EXPECT_FALSE(fed.ok());
  EXPECT_NE(fed.error().find("hmc.edb"), std::string::npos) << fed.error();
  EXPECT_EQ(report.GetRecordset()->RecordCount(), 0u);
}

// A roster that opens but whose rows fail to read is never a roster without
// employees: the list says it (naming hmc.edb), an added or changed record
// is refused before a number it could not check is written twice, and the
// design does not go ahead as if no column held data.
TEST_F(PersonnelTest, ARosterThatFailsToReadIsSaidAndNothingIsWritten) {
  AddEmployee("1", "甲", "总部", {{"岗位", store::Value("会计")}});
  const RosterTables tables{Roster(), Roster(), false, Db()};
  RosterDesign design = ReadRosterDesign(Folder());
  for (auto& column : design.columns)
    if (column.name == "岗位") column.name = "职位";
  const auto said = [](const shell::Outcome& o) { return Status{o.ok, o.message}; };
  struct Case {
    const char* what;
    std::function<Status()> run;
  };
  const Case cases[] = {
      {"the list", [&] { return ReadRosterEmployees(Folder(), Db(), m_leftOut).status(); }},
      {"an added record",
       [&] {
         return said(AddRosterRecord(tables, {{"档案编号", "1"}, {"姓名", "重"}}));
       }},
      {"a changed record",
       [&] {
         return said(ModifyRosterRecord(tables, {1, "1"}, {{"档案编号", "1"}, {"姓名", "改"}}));
       }},
      {"the columns a design drops", [&] { return FieldsLosingData(Folder(), design, Db()).status(); }},
  };
  const std::string before = fs::ReadFile(Roster()).value_or("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status answer;
    {
      store::Table held = Open("rsk\\hmc.edb");
      store::FailReadsForTesting(Roster());
      answer = c.run();
      store::FailReadsForTesting("");
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find("hmc.edb"), std::string::npos) << answer.error;
    EXPECT_EQ(fs::ReadFile(Roster()).value_or(""), before);
  }
  const RosterEmployees read = ReadRosterEmployees(Folder(), Db(), m_leftOut);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->size(), 1u);
}

}  // namespace
}  // namespace yj::personnel
