// The account-settings import: the chart of accounts of another unit copied
// with its companion files, the refusals made before anything is written,
// the current tables put back when a copy fails or the program is killed
// half way, and the window driven through its question.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "shell/books/account_settings_import.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/account_settings_import_window.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/granted_session.h"
#include "testing/kill_harness.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

forms::ListBox& Units(AccountSettingsImportWindow& w) {
  return testing::Named<forms::ListBox>(w, "核算单位列表");
}
forms::ListBox& Codes(AccountSettingsImportWindow& w) { return testing::Named<forms::ListBox>(w, "列表框2"); }


using testing::Answer;

// The files compared after an import, relative to a unit folder.
const char* const UnitFiles[] = {"zzkm.edb", "zzkm.edt", "slkm.edb", "dlkm.edb"};

class AccountSettingsImportTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}, {1003, "空厂"}});
    // Both charts hold 管理费用, the account of the current unit's columns.
    for (const char* code : {"1001", "1002"}) {
      WriteTable(code, "zzkm.edb", {std::string("一级") + code, "管理费用"});
      WriteTable(code, "slkm.edb", {std::string("明细") + code});
      WriteTable(code, "dlkm.edb", {"管理费用"});
    }
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1003"));
    m_current = m_folder / "hsk\\1001";
  }

  // The operator logged in to 总部, whose group holds every right.
  LoggedInOperator Who() const { return yj::testing::GrantedSession(Db()); }

  // A table with a memo field, so its .edt companion must travel with it.
  void WriteTable(const std::string& code, const std::string& name, const std::vector<std::string>& accounts) {
    const std::string folder = m_folder / ("hsk\\" + code);
    ASSERT_TRUE(fs::CreateFolder(folder));
    const std::string path = fs::JoinPath(folder, name);
    ASSERT_TRUE(store::CreateTable(path, {{"总账科目", store::FieldType::Text, 20}, {"说明", store::FieldType::Memo}}))
        << store::LastStoreError();
    store::Table table;
    ASSERT_TRUE(table.Open(path));
    for (const std::string& text : accounts) ASSERT_TRUE(table.AddRecord({text, text + "的说明"}));
    ASSERT_TRUE(table.Close());
  }

  // A table of (总账科目, 核算科目, 明细科目) rows, as pz.edb, bb.edb,
  // mxbb.edb and slkm.edb name accounts.
  void WriteNames(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
    ASSERT_TRUE(store::CreateTable(path, {{"总账科目", store::FieldType::Text, 20},
                                          {"核算科目", store::FieldType::Text, 20},
                                          {"明细科目", store::FieldType::Text, 40}}))
        << store::LastStoreError();
    store::Table table;
    ASSERT_TRUE(table.Open(path));
    for (const auto& row : rows) ASSERT_TRUE(table.AddRecord({row[0], row[1], row[2]}));
    ASSERT_TRUE(table.Close());
  }

  PasswordEntry Password() const { return m_material.DatabasePassword(); }
  // The books of the unit folder `folder`.
  UnitBooks Books(const std::string& folder) const { return {folder, Password(), "", ""}; }

  std::map<std::string, std::optional<std::string>> FilesOf(const std::string& code) {
    std::map<std::string, std::optional<std::string>> files;
    for (const char* name : UnitFiles) files[name] = fs::ReadFile(m_folder / ("hsk\\" + code + "\\" + name));
    return files;
  }

  // Every file of the current unit, and every table with its live records.
  std::string UnitSnapshot() const {
    std::string all;
    for (const std::string& name : fs::ListFiles(m_current).Names()) {
      all += name + "\n";
      if (name.size() < 4 || name.substr(name.size() - 4) != ".edb") continue;
      // A table that does not open shows as its error, never as no records.
      const BookTable opened = OpenBookTable(fs::JoinPath(m_current, name), Password());
      all += opened ? yj::testing::LiveRecords(opened.table()) : opened.error();
    }
    return all;
  }

  std::string m_current;
};

TEST_F(AccountSettingsImportTest, CopiesBothTablesWithCompanionsAndLeavesTheRestAlone) {
  const auto before = FilesOf("1001");
  const auto source = FilesOf("1002");
  ASSERT_TRUE(source.at("zzkm.edt").has_value());
  const Outcome outcome = ImportAccountSettings("1002", Books(m_current));
  ASSERT_TRUE(outcome) << outcome.message;
  EXPECT_EQ(outcome.message, "导入成功");
  const auto after = FilesOf("1001");
  for (const char* name : {"zzkm.edb", "zzkm.edt", "slkm.edb"}) EXPECT_EQ(after.at(name), source.at(name)) << name;
  EXPECT_EQ(after.at("dlkm.edb"), before.at("dlkm.edb"));
  EXPECT_EQ(FilesOf("1002"), source);
  // Nothing of the change is left behind: no journal, no old or work files.
  EXPECT_EQ(fs::ListFiles(m_current).Names(),
            (std::vector<std::string>{"dlkm.edb", "dlkm.edt", "slkm.edb", "slkm.edt", "zzkm.edb", "zzkm.edt"}));
}

TEST_F(AccountSettingsImportTest, RefusesBeforeWritingAnything) {
  struct Case {
    const char* code;
    std::string currentFolder;
    const char* message;
    Icon icon;
  };
  const Case cases[] = {
      {"", m_current, "请选择一个被导入单位", NoIcon},
      {"1001", m_current, "不能从当前核算单位导入会计设置，请选择另一个单位", WarningIcon},
      {"1001", m_current + "\\", "不能从当前核算单位导入会计设置，请选择另一个单位", WarningIcon},
      {"1003", m_current, "被导入单位的目录中没有会计科目表：hsk\\1003\\zzkm.edb", WarningIcon},
      {"1009", m_current, "被导入单位的目录中没有会计科目表：hsk\\1009\\zzkm.edb", WarningIcon},
      {"1002", "", "没有登录核算单位，不能导入", ErrorIcon},
  };
  const auto before = FilesOf("1001");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " into " + c.currentFolder);
    EXPECT_EQ(CheckAccountSettingsSource(c.code, Books(c.currentFolder)).message, c.message);
    const Outcome outcome = ImportAccountSettings(c.code, Books(c.currentFolder));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, c.icon);
    EXPECT_EQ(FilesOf("1001"), before);
  }
  EXPECT_FALSE(fs::Exists(m_folder / "lsk").There());
  // A source with only the first table is refused too.
  ASSERT_TRUE(store::CopyTableFiles(m_folder / "hsk\\1002\\zzkm.edb", m_folder / "hsk\\1003\\zzkm.edb"));
  EXPECT_EQ(ImportAccountSettings("1003", Books(m_current)).message,
            "被导入单位的目录中没有会计科目表：hsk\\1003\\slkm.edb");
  EXPECT_EQ(FilesOf("1001"), before);
}

// A source that would leave this unit's vouchers, balances or columns on
// accounts the chart no longer has is refused, naming them, and nothing is
// copied (the safety copy of an earlier import stays as it was).
TEST_F(AccountSettingsImportTest, RefusesASourceThatLacksAccountsThisUnitUses) {
  WriteTable("1003", "zzkm.edb", {});
  WriteTable("1003", "slkm.edb", {});
  WriteNames(m_current + "\\slkm.edb", {{"应收账款", "", "北方机电公司"}, {"应收账款", "", "南方公司"}});
  WriteNames(m_folder / "hsk\\1002\\slkm.edb", {{"应收账款", "", "南方公司"}});
  ASSERT_TRUE(fs::CreateFolder(m_folder / "lsk"));
  ASSERT_TRUE(fs::WriteFile(m_folder / "lsk\\导入前zzkm.edb", "earlier copy"));
  struct Case {
    const char* name;
    const char* code;
    std::string table;
    std::vector<std::vector<std::string>> rows;
    std::string message;
  };
  const std::string lacking = "被导入单位缺少本单位凭证、余额或多栏科目用到的科目，不能导入：";
  const Case cases[] = {
      {"empty source chart", "1003", "", {}, "被导入单位没有会计科目，不能导入"},
      {"voucher line", "1002", "pz.edb", {{"现金", "现金", ""}, {"管理费用", "管理费用", ""}}, lacking + "现金"},
      {"sub-line names its account in 核算科目", "1002", "pz.edb", {{"", "银行存款", "工行"}}, lacking + "银行存款"},
      {"balance rows", "1002", "bb.edb", {{"短期借款", "", ""}, {"实收资本", "", ""}}, lacking + "短期借款、实收资本"},
      {"detail balance", "1002", "mxbb.edb", {{"应收账款", "", "北方机电公司"}}, lacking + "应收账款"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tablePath = m_current + "\\" + c.table;
    if (!c.table.empty()) WriteNames(tablePath, c.rows);
    const auto before = FilesOf("1001");
    const Outcome outcome = ImportAccountSettings(c.code, Books(m_current));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, WarningIcon);
    EXPECT_EQ(FilesOf("1001"), before);
    EXPECT_EQ(fs::ReadFile(m_folder / "lsk\\导入前zzkm.edb"), "earlier copy");
    if (!c.table.empty()) {
      ASSERT_TRUE(store::DeleteTableFiles(tablePath));
    }
  }
  // With the account in the source chart, the detail account it lacks is
  // named; once the source has it too, the import goes through.
  WriteTable("1002", "zzkm.edb", {"管理费用", "应收账款"});
  WriteNames(m_current + "\\mxbb.edb", {{"应收账款", "", "北方机电公司"}, {"应收账款", "", "南方公司"}});
  EXPECT_EQ(ImportAccountSettings("1002", Books(m_current)).message, lacking + "应收账款-北方机电公司");
  WriteNames(m_folder / "hsk\\1002\\slkm.edb", {{"应收账款", "", "南方公司"}, {"应收账款", "", "北方机电公司"}});
  EXPECT_EQ(ImportAccountSettings("1002", Books(m_current)).message, "导入成功");
}

// The wage sets (gzk\\gzzt.edb of the program folder) post the wage
// vouchers of this unit: a source lacking the account a set posts to, the
// detail it names, or giving details to an account a set posts to without
// one, is refused naming them and nothing is copied, as the next wage
// voucher would be refused by the posting service; once the source holds
// what every set names, the import goes through.
TEST_F(AccountSettingsImportTest, RefusesASourceThatLacksWhatAWageSetPostsTo) {
  const std::string sets = m_folder / "gzk\\gzzt.edb";
  ASSERT_TRUE(fs::CreateFolder(m_folder / "gzk"));
  const auto writeSet = [&](const std::string& account, const std::string& detail) {
    ASSERT_TRUE(store::CreateTable(sets,
                                   {{"帐套", store::FieldType::Text, 30},
                                    {"总账科目", store::FieldType::Text, 20},
                                    {"明细科目", store::FieldType::Text, 40}},
                                   DecipherPassword(Password())))
        << store::LastStoreError();
    BookTable opened = OpenBookTable(sets, Password());
    ASSERT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    ASSERT_TRUE(t.AddRecord({"管理人员", account, detail}));
    ASSERT_TRUE(t.Close());
  };
  const std::string lacking = "被导入单位缺少工资帐套（帐套设计）记帐用到的科目，不能导入：";
  const std::string mend = "。请先在帐套设计中改选这些帐套的科目";
  struct Case {
    const char* what;
    std::string account, detail;
    std::function<void()> source;  // the source's chart for the case
    std::string said;
  };
  const Case cases[] = {
      {"an account the source lacks", "应付职工薪酬", "", [] {}, lacking + "应付职工薪酬" + mend},
      {"no detail on an account the source gives details", "应付职工薪酬", "",
       [&] {
         WriteTable("1002", "zzkm.edb", {"管理费用", "应付职工薪酬"});
         WriteNames(m_folder / "hsk\\1002\\slkm.edb", {{"应付职工薪酬", "", "工资"}});
       },
       lacking + "应付职工薪酬（没有明细科目）" + mend},
      {"a detail the source lacks", "应付职工薪酬", "奖金", [] {}, lacking + "应付职工薪酬-奖金" + mend},
      {"a detail of the source", "应付职工薪酬", "工资", [] {}, "导入成功"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSet(c.account, c.detail);
    c.source();
    const auto before = FilesOf("1001");
    const Outcome outcome = ImportAccountSettings("1002", Books(m_current));
    EXPECT_EQ(outcome.message, c.said);
    if (c.said != "导入成功") EXPECT_EQ(FilesOf("1001"), before);
  }
}

// The kind (属性) of an imported account follows this unit's column tables,
// which the import keeps: the source's multi-column account without a
// structure here comes as plain, named in the question and in the answer;
// one this unit keeps as multi-column stays so; one the source gives detail
// accounts while this unit keeps columns of it refuses the import.
TEST_F(AccountSettingsImportTest, AnImportedAccountTakesTheKindThisUnitsColumnsGiveIt) {
  // Charts of (总账科目, 属性); this unit keeps 管理费用 as multi-column.
  const auto chart = [&](const std::string& code, const std::vector<std::pair<std::string, int>>& accounts) {
    const std::string path = m_folder / ("hsk\\" + code + "\\zzkm.edb");
    ASSERT_TRUE(store::DeleteTableFiles(path));
    ASSERT_TRUE(
        store::CreateTable(path, {{"总账科目", store::FieldType::Text, 20}, {"属性", store::FieldType::Int, 0}}));
    store::Table table;
    ASSERT_TRUE(table.Open(path));
    for (const auto& [name, kind] : accounts) ASSERT_TRUE(table.AddRecord({name, std::int64_t(kind)}));
    ASSERT_TRUE(table.Close());
  };
  const auto kinds = [&] {
    std::map<std::string, std::int64_t> read;
    store::Table table;
    EXPECT_TRUE(table.Open(m_current + "\\zzkm.edb"));
    for (bool more = table.GoFirst(); more; more = table.GoNext()) read[table.Text("总账科目")] = table.Int("属性");
    return read;
  };
  chart("1001", {{"管理费用", 3}, {"销售费用", 1}, {"一级1001", 1}});
  chart("1002", {{"管理费用", 3}, {"销售费用", 3}, {"财务费用", 3}, {"一级1001", 2}, {"明细1002", 1}});
  WriteNames(m_folder / "hsk\\1002\\slkm.edb", {{"明细1002", "", "甲"}});

  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  AccountSettingsImportWindow w(Books(m_current), Who());
  Units(w).SetListIndex(1);
  w.PressImport();
  const std::string note =
      "本单位没有以下多栏科目的多栏结构，已作为普通科目导入（可在科目设置中重设多栏）：财务费用、销售费用";
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, std::string(AccountImportQuestion) + "\n" + note);
  EXPECT_EQ(script.Asked()[1].question.text, "导入成功。" + note);
  EXPECT_EQ(script.Asked()[1].question.icon, IconCode(WarningIcon));
  EXPECT_EQ(kinds(), (std::map<std::string, std::int64_t>{
                         {"管理费用", 3}, {"销售费用", 1}, {"财务费用", 1}, {"一级1001", 1}, {"明细1002", 2}}));

  // Detail accounts from the source for an account this unit keeps columns of.
  chart("1001", {{"管理费用", 3}});
  WriteNames(m_folder / "hsk\\1002\\slkm.edb", {{"管理费用", "", "工资"}});
  const auto before = FilesOf("1001");
  const Outcome refused = ImportAccountSettings("1002", Books(m_current));
  EXPECT_EQ(refused.message, "被导入单位的以下科目有三栏明细科目，本单位却设有多栏明细科目，不能导入：管理费用");
  EXPECT_EQ(refused.icon, WarningIcon);
  EXPECT_EQ(FilesOf("1001"), before);
}

// A damaged record of the source chart or of a table of this unit the
// check reads may name an account either lacks: the import is refused,
// naming the table, and nothing is copied.
TEST_F(AccountSettingsImportTest, RefusesWhenATableItComparesHoldsADamagedRecord) {
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {m_folder / "hsk\\1002\\zzkm.edb", "zzkm.edb 有 1 行已损坏，不能导入（请用数据修复）"},
      {m_folder / "hsk\\1002\\slkm.edb", "slkm.edb 有 1 行已损坏，不能导入（请用数据修复）"},
      {m_current + "\\pz.edb", "pz.edb 有 1 行已损坏，不能导入（请用数据修复）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetUp();
    WriteNames(m_current + "\\pz.edb", {{"管理费用", "管理费用", ""}, {"管理费用", "管理费用", ""}});
    store::CloseAllTables();
    yj::testing::DamageRecordOnDisk(c.path, 1, false);
    const auto before = FilesOf("1001");
    const Outcome outcome = ImportAccountSettings("1002", Books(m_current));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, WarningIcon);
    EXPECT_EQ(FilesOf("1001"), before);
  }
}

TEST_F(AccountSettingsImportTest, PutsTheFirstTableBackWhenTheSecondCopyFails) {
  const auto before = FilesOf("1001");
  store::Table held;  // a table open in the program cannot be replaced
  ASSERT_TRUE(held.Open(m_current + "\\slkm.edb"));
  const Outcome outcome = ImportAccountSettings("1002", Books(m_current));
  ASSERT_TRUE(held.Close());
  EXPECT_FALSE(outcome);
  EXPECT_EQ(outcome.message, "导入失败");
  EXPECT_EQ(outcome.icon, ErrorIcon);
  EXPECT_EQ(FilesOf("1001"), before);
}

TEST_F(AccountSettingsImportTest, DeletesANewFirstTableWhenTheUnitHadNone) {
  ASSERT_TRUE(store::DeleteTableFiles(m_current + "\\zzkm.edb"));
  const auto before = FilesOf("1001");
  store::Table held;
  ASSERT_TRUE(held.Open(m_current + "\\slkm.edb"));
  EXPECT_FALSE(ImportAccountSettings("1002", Books(m_current)));
  ASSERT_TRUE(held.Close());
  EXPECT_EQ(FilesOf("1001"), before);
}

// An import whose first step fails (the journal of its change cannot be
// made) names that step's own reason, also after an earlier, unrelated file
// change failed on the same thread: never the earlier change's reason.
TEST_F(AccountSettingsImportTest, AFailureNamesItsOwnReasonNeverAnEarlierOne) {
  const auto before = FilesOf("1001");
  ASSERT_FALSE(fs::RenameFile(m_folder / "missing.txt", m_folder / "elsewhere.txt"));
  ASSERT_EQ(fs::LastFileError(), "文件或目录不存在");
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Create, 1);
  const Outcome outcome = ImportAccountSettings("1002", Books(m_current));
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Create, 0);
  EXPECT_FALSE(outcome);
  EXPECT_NE(outcome.message.find("磁盘读写错误"), std::string::npos) << outcome.message;
  EXPECT_EQ(outcome.message.find("文件或目录不存在"), std::string::npos) << outcome.message;
  EXPECT_EQ(FilesOf("1001"), before);
}

// Killed at every file change and at random moments, the import leaves the
// current unit with its own chart or with the other unit's, both tables
// alike, once the unit is opened again, and the old
// files renamed aside are gone once the import is kept, also when the
// program stopped past its commit point.
TEST_F(AccountSettingsImportTest, EveryKillLeavesTheOwnChartOrTheImportedOne) {
  yj::testing::KillCheck check;
  check.folder = m_current;  // the only folder the import changes
  check.routine = [&] { return ImportAccountSettings("1002", Books(m_current)).ok; };
  check.recover = [&] {
    const Outcome recovered = RecoverInterruptedSaves({m_current});
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [&] { return UnitSnapshot(); };
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}

// A disk that fails at each of the last file changes of the import: an
// import kept past its commit point says 导入成功 with what it left for the
// next start, and one that failed before it names the disk and leaves the
// unit's own chart.
using AccountSettingsImportKillTest = AccountSettingsImportTest;

TEST_F(AccountSettingsImportKillTest, ADiskFailingPastTheCommitPointSaysTheImportWasKept) {
  yj::testing::DiskFailureCheck check;
  check.folder = m_current;
  check.routine = [&] {
    const Outcome imported = ImportAccountSettings("1002", Books(m_current));
    return yj::testing::RoutineEnd{imported.ok, imported.message};
  };
  check.recover = [&] {
    const Outcome recovered = RecoverInterruptedSaves({m_current});
    EXPECT_TRUE(recovered.ok) << recovered.message;
  };
  check.snapshot = [&] { return UnitSnapshot(); };
  check.success = "导入成功";
  check.failureNamesTheDisk = true;
  check.lastSteps = 80;  // every step: the copies that fail before the commit too
  check.onceRuns = 1000;  // the disk failing once at every call
  yj::testing::ExpectEverySaveSaidAsItEnded(yj::testing::FailTheDiskPastTheCommit(check));
}

// A voucher table that cannot be looked at (here a loop of links; a disk
// error the same) is not taken for one that uses no account: the import is
// refused naming it, and the unit keeps its own chart.
TEST_F(AccountSettingsImportTest, ATableThatCannotBeLookedAtIsNotTakenForAnEmptyOne) {
  const std::string vouchers = Books(m_current).VoucherTablePath();
  std::error_code ec;
  std::filesystem::create_symlink("pz.edb", fs::NativePath(vouchers), ec);
  ASSERT_FALSE(ec) << ec.message();
  const auto before = FilesOf("1001");
  const Outcome imported = ImportAccountSettings("1002", Books(m_current));
  EXPECT_FALSE(imported.ok);
  EXPECT_EQ(imported.message.rfind("不能查看（", 0), 0u) << imported.message;
  EXPECT_NE(imported.message.find(fs::ShownPath(vouchers)), std::string::npos) << imported.message;
  EXPECT_EQ(FilesOf("1001"), before);
}

TEST_F(AccountSettingsImportTest, WindowAsksBeforeReplacingAndStaysOpen) {
  win::ModalScript script;
  script.Drive([](win::Hwnd) {
    AccountSettingsImportWindow& w = *AccountSettingsImportWindow::Current();
    ASSERT_EQ(Units(w).ItemCount(), 3);
    EXPECT_EQ(Units(w).Item(1), "分部");
    EXPECT_EQ(Codes(w).Item(1), "1002");
    w.PressImport();  // nothing chosen
    Units(w).SetListIndex(1);
    EXPECT_EQ(Codes(w).ListIndex(), 1);
    w.PressImport();  // 取消
    w.PressImport();  // 确认
    Units(w).SetListIndex(0);
    w.PressImport();  // the current unit: refused without a question
    w.Form().Close();
  });
  for (int code : {0, 1, 0, 0, 0}) script.Reply(Answer(code));
  const auto source = FilesOf("1002");
  OpenAccountSettingsImportWindow({}, Books(m_current), Who());

  std::vector<std::string> texts;
  std::vector<int> icons;
  for (const auto& q : script.Asked()) {
    if (q.question.kind != win::QuestionKind::SkinMessageBox) continue;
    texts.push_back(q.question.text);
    icons.push_back(q.question.icon);
  }
  const std::string question(AccountImportQuestion);
  EXPECT_EQ(texts, (std::vector<std::string>{"请选择一个被导入单位", question, question, "导入成功",
                                             "不能从当前核算单位导入会计设置，请选择另一个单位"}));
  EXPECT_EQ(icons[1], uikit::IconQuestion);
  EXPECT_EQ(script.Remaining(), 0u);
  const auto after = FilesOf("1001");
  for (const char* name : {"zzkm.edb", "zzkm.edt", "slkm.edb"}) EXPECT_EQ(after.at(name), source.at(name)) << name;
}

// The unit list says the units of damaged records it cannot show.
TEST_F(AccountSettingsImportTest, WindowSaysTheUnitsItLeftOut) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_folder / "cdk\\hsdw.edb", 2, true);
  win::ModalScript script;
  int listed = -1;
  script.Drive([&](win::Hwnd) {
    AccountSettingsImportWindow& w = *AccountSettingsImportWindow::Current();
    listed = Units(w).ItemCount();
    w.Form().Close();
  });
  script.Reply(uikit::MsgBoxOk);
  OpenAccountSettingsImportWindow({}, Books(m_current), Who());
  EXPECT_EQ(listed, 2);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "hsdw.edb 有 1 行已损坏，未列出（请用数据修复）");
}

}  // namespace
}  // namespace yj::shell
