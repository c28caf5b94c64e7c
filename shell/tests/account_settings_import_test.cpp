// The account-settings import: the chart of accounts of another unit copied
// with its companion files, the refusals made before anything is written,
// the current tables put back when a copy fails, and the window driven
// through its question.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "shell/account_settings_import.h"
#include "shell/account_settings_import_window.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {
namespace {

using testing::Answer;

// The files compared after an import, relative to a unit folder.
const char* const UnitFiles[] = {"zzkm.edb", "zzkm.edt", "slkm.edb", "dlkm.edb"};

class AccountSettingsImportTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}, {1003, "空厂"}});
    for (const char* code : {"1001", "1002"}) {
      WriteTable(code, "zzkm.edb", std::string("一级") + code);
      WriteTable(code, "slkm.edb", std::string("明细") + code);
      WriteTable(code, "dlkm.edb", std::string("多栏") + code);
    }
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1003"));
    m_current = m_folder / "hsk\\1001";
    m_context.passwords = m_material;
    m_context.unitCode = "1001";
    m_context.unitFolder = m_current;
  }

  // A table with a memo field, so its .edt companion must travel with it.
  void WriteTable(const std::string& code, const std::string& name, const std::string& text) {
    const std::string folder = m_folder / ("hsk\\" + code);
    ASSERT_TRUE(fs::CreateFolder(folder));
    const std::string path = fs::JoinPath(folder, name);
    ASSERT_TRUE(store::CreateTable(path, {{"科目名称", store::FieldType::Text, 20}, {"说明", store::FieldType::Memo}}))
        << store::LastStoreError();
    store::Table table;
    ASSERT_TRUE(table.Open(path));
    ASSERT_TRUE(table.AddRecord({text, text + "的说明"}));
    ASSERT_TRUE(table.Close());
  }

  std::map<std::string, std::optional<std::string>> FilesOf(const std::string& code) {
    std::map<std::string, std::optional<std::string>> files;
    for (const char* name : UnitFiles) files[name] = fs::ReadFile(m_folder / ("hsk\\" + code + "\\" + name));
    return files;
  }

  std::string m_current;
  LoginContext m_context;
};

TEST_F(AccountSettingsImportTest, CopiesBothTablesWithCompanionsAndLeavesTheRestAlone) {
  const auto before = FilesOf("1001");
  const auto source = FilesOf("1002");
  ASSERT_TRUE(source.at("zzkm.edt").has_value());
  const Outcome outcome = ImportAccountSettings("1002", m_current);
  ASSERT_TRUE(outcome) << outcome.message;
  EXPECT_EQ(outcome.message, "导入成功");
  const auto after = FilesOf("1001");
  for (const char* name : {"zzkm.edb", "zzkm.edt", "slkm.edb"}) EXPECT_EQ(after.at(name), source.at(name)) << name;
  EXPECT_EQ(after.at("dlkm.edb"), before.at("dlkm.edb"));
  EXPECT_EQ(FilesOf("1002"), source);
  // The safety copies were taken before the tables were replaced.
  EXPECT_EQ(fs::ReadFile(m_folder / "lsk\\导入前zzkm.edb"), before.at("zzkm.edb"));
}

TEST_F(AccountSettingsImportTest, RefusesBeforeWritingAnything) {
  struct Case {
    const char* code;
    std::string currentFolder;
    const char* message;
    int icon;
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
    EXPECT_EQ(CheckAccountSettingsSource(c.code, c.currentFolder).message, c.message);
    const Outcome outcome = ImportAccountSettings(c.code, c.currentFolder);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.icon, c.icon);
    EXPECT_EQ(FilesOf("1001"), before);
  }
  EXPECT_FALSE(fs::Exists(m_folder / "lsk"));
  // A source with only the first table is refused too.
  ASSERT_TRUE(store::CopyTableFiles(m_folder / "hsk\\1002\\zzkm.edb", m_folder / "hsk\\1003\\zzkm.edb"));
  EXPECT_EQ(ImportAccountSettings("1003", m_current).message,
            "被导入单位的目录中没有会计科目表：hsk\\1003\\slkm.edb");
  EXPECT_EQ(FilesOf("1001"), before);
}

TEST_F(AccountSettingsImportTest, PutsTheFirstTableBackWhenTheSecondCopyFails) {
  const auto before = FilesOf("1001");
  store::Table held;  // a table open in the program cannot be replaced
  ASSERT_TRUE(held.Open(m_current + "\\slkm.edb"));
  const Outcome outcome = ImportAccountSettings("1002", m_current);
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
  EXPECT_FALSE(ImportAccountSettings("1002", m_current));
  ASSERT_TRUE(held.Close());
  EXPECT_EQ(FilesOf("1001"), before);
}

TEST_F(AccountSettingsImportTest, WindowAsksBeforeReplacingAndStaysOpen) {
  win::ModalScript script;
  script.Drive([](win::Hwnd) {
    AccountSettingsImportWindow& w = *AccountSettingsImportWindow::Current();
    ASSERT_EQ(w.Units().ItemCount(), 3);
    EXPECT_EQ(w.Units().Item(1), "分部");
    EXPECT_EQ(w.Codes().Item(1), "1002");
    w.PressImport();  // nothing chosen
    w.Units().SetListIndex(1);
    EXPECT_EQ(w.Codes().ListIndex(), 1);
    w.PressImport();  // 取消
    w.PressImport();  // 确认
    w.Units().SetListIndex(0);
    w.PressImport();  // the current unit: refused without a question
    w.Form().Close();
  });
  for (int code : {0, 1, 0, 0, 0}) script.Reply(Answer(code));
  const auto source = FilesOf("1002");
  OpenAccountSettingsImportWindow({}, m_context);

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

}  // namespace
}  // namespace yj::shell
