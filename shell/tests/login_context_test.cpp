// The login context and the general-account table.
#include "shell/session/login_context.h"
#include "testing/granted_session.h"

#include "platform/win/modal_seam.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/launchers.h"
#include "uikit/skin_message_box.h"

#include <gtest/gtest.h>

#include "shell/tests/operator_fixture.h"
#include "testing/damaged_records.h"

namespace yj::shell {
namespace {

using testing::OperatorDataTest;

class LoginContextTest : public OperatorDataTest {
 protected:
  // The unit's general-account table sits under the unit folder hsk\1002 inside the fixture's
  // m_folder; the tests below log in to that same folder.
  std::string AccountsPath() const { return m_folder / "hsk\\1002\\zzkm.edb"; }
  // Writes the first `count` of three fixed accounts, so count must lie between 0 and 3. The third
  // account gets direction "假" and the others "真", and every row's shortcut is "k". For example,
  // count 2 writes 现金 and 银行存款, both "真".
  void WriteAccounts(int count) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(AccountsPath())));
    ASSERT_TRUE(store::CreateTable(AccountsPath(),
                                   {{"总账科目", store::FieldType::Text, 18},
                                    {"方向", store::FieldType::Text, 2},
                                    {"快捷方式", store::FieldType::Text, 20}},
                                   DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(AccountsPath(), DbText()));
    const char* names[] = {"现金", "银行存款", "应付账款"};
    for (int i = 0; i < count; ++i) ASSERT_TRUE(table.AddRecord({names[i], i == 2 ? "假" : "真", "k"}));
  }
  // Receives the note LoadGeneralAccounts writes about records it left out. Only the
  // damaged-record test checks its text.
  std::string m_leftOut;
};

TEST_F(LoginContextTest, AnEmptyOrMissingTableGivesThePlaceholderRow) {
  // The placeholder has an empty name, direction "真", an empty shortcut and row number "1". The
  // first call runs before any table exists and the second after an empty one is written, and both
  // give this row.
  const AccountTable placeholder = {{"", "真", "", "1"}};
  EXPECT_EQ(LoadGeneralAccounts(AccountsPath(), Db(), m_leftOut), placeholder);
  WriteAccounts(0);
  EXPECT_EQ(LoadGeneralAccounts(AccountsPath(), Db(), m_leftOut), placeholder);
}

TEST_F(LoginContextTest, RowsFollowTheRecords) {
  WriteAccounts(3);
  const AccountTable rows = LoadGeneralAccounts(AccountsPath(), Db(), m_leftOut);
  ASSERT_EQ(rows.size(), 3u);
  // Rows keep record order, and the fourth field is the row's number counted from 1, so the third
  // record carries "3".
  EXPECT_EQ(rows[2], (AccountTableRow{"应付账款", "假", "k", "3"}));
}

// A damaged record is no account, and the account lists say it left it
// out: LoadGeneralAccounts, and the login context the voucher and ledger
// windows list from.
TEST_F(LoginContextTest, ADamagedAccountIsLeftOutAndSaid) {
  WriteAccounts(3);
  store::CloseAllTables();
  // Record 2 is damaged. Of 现金, 银行存款 and 应付账款, the middle one drops out, so the second remaining
  // row is 应付账款 and the note counts 1 row.
  yj::testing::DamageRecordOnDisk(AccountsPath(), 2, true);
  const AccountTable rows = LoadGeneralAccounts(AccountsPath(), Db(), m_leftOut);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "应付账款");
  EXPECT_EQ(m_leftOut, "zzkm.edb 有 1 行已损坏，未列出（请用数据修复）");

  // ReloadAccountTable reads zzkm.edb from unitFolder with the context's password material, and
  // stores both the rows and the left-out note in the context.
  LoginContext context;
  context.passwords = m_material;
  context.unitFolder = m_folder / "hsk\\1002";
  ReloadAccountTable(context);
  EXPECT_EQ(context.accountTable.size(), 2u);
  EXPECT_EQ(context.accountTableLeftOut, m_leftOut);
  // A whole table says nothing, and the note goes with the damage.
  WriteAccounts(3);
  ReloadAccountTable(context);
  EXPECT_EQ(context.accountTable.size(), 3u);
  EXPECT_EQ(context.accountTableLeftOut, "");
}

TEST_F(LoginContextTest, ApplyLoginFillsTheContextFromTheLogin) {
  WriteAccounts(2);
  LoginContext context;
  context.passwords = m_material;
  LoginResult login;
  login.operatorName = "乙";
  login.groupName = "总部\\财务";
  login.unitName = "分部";
  login.unitCode = "1002";
  login.permissions = PermissionListsFromTexts("会计凭证", "1");
  // ApplyLogin derives every folder from the data folder and the unit code. It also loads the
  // account table from hsk\1002, where WriteAccounts(2) put two rows.
  ApplyLogin(context, login);
  EXPECT_EQ(context.unitFolder, m_folder / "hsk\\1002");
  EXPECT_EQ(context.operatorDbPath, m_folder / "cdk\\pswd.edb");
  EXPECT_EQ(context.personnelFolder, m_folder / "rsk");
  EXPECT_EQ(context.payrollFolder, m_folder / "gzk");
  EXPECT_EQ(context.customerFolder, m_folder / "khk");
  EXPECT_EQ(context.commissionFolder, m_folder / "tck");
  EXPECT_EQ(context.accountTable.size(), 2u);
  EXPECT_TRUE(CheckPermission(context.permissions, Permission::Vouchers));
  EXPECT_EQ(context.editionCode, 21);
  EXPECT_EQ(context.organizationName, "分部");  // titles name the unit logged in to

  // A launcher's copy keeps its values across a later switch.
  const LoginContext copy = context;
  login.unitCode = "1001";
  login.unitName = "总部";
  login.operatorName = "丙";
  ApplyLogin(context, login);
  EXPECT_EQ(copy.unitFolder, m_folder / "hsk\\1002");
  EXPECT_EQ(context.unitFolder, m_folder / "hsk\\1001");
  EXPECT_EQ(context.organizationName, "总部");
  // Unit 1001 has no zzkm.edb, so the reload done by the switch gives the placeholder row.
  EXPECT_EQ(context.accountTable, (AccountTable{{"", "真", "", "1"}}));
}

TEST_F(LoginContextTest, AccountingOpenersGetTheirContextAndOtherWindowsTheNotice) {
  WriteAccounts(2);
  LoginContext login;
  login.passwords = m_material;
  login.unitFolder = m_folder / "hsk\\1002";
  login.operatorName = "乙";
  login.organizationName = "分部";
  login.permissions = DefaultGroupPermissions();
  yj::testing::GrantLogin(login, "1002");
  ReloadAccountTable(login);
  std::vector<AccountingContext> seen;
  // The opener gets a mutable context. Clearing its table here lets the check below show that
  // login.accountTable still has both rows, so the window works on its own copy.
  SetAccountingWindowOpener(AccountingWindow::ChartOfAccounts, [&](AccountingContext& context, win::Hwnd) {
    seen.push_back(context);
    context.accountTable.clear();  // the window's own copy
  });
  OpenAccountingWindow(login, AccountingWindow::ChartOfAccounts, {});
  ASSERT_EQ(seen.size(), 1u);
  const AccountingContext& c = seen[0];
  EXPECT_EQ(c.books.folder, m_folder / "hsk\\1002");
  EXPECT_EQ(c.books.VoucherTablePath(), m_folder / "hsk\\1002\\pz.edb");
  EXPECT_EQ(c.books.TablePath("zzkm.edb"), login.GeneralAccountPath());
  EXPECT_EQ(c.books.operatorName, "乙");
  EXPECT_EQ(c.books.organizationName, "分部");
  EXPECT_EQ(c.accountTable, login.accountTable);
  EXPECT_EQ(c.accountSideText, "");
  // The password stays enciphered in the context; it deciphers to the
  // database password where a table is opened.
  EXPECT_EQ(c.books.databasePassword.cipher.find(DbText()), std::string::npos);
  EXPECT_EQ(DecipherPassword(c.books.databasePassword), DbText());
  EXPECT_EQ(login.accountTable.size(), 2u);

  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  // GeneralLedger has no registered opener, so opening it asks a single OK message with the
  // module-not-available text instead of opening a window.
  OpenAccountingWindow(login, AccountingWindow::GeneralLedger, {});
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, ModuleNotAvailableText("总分类账"));
  EXPECT_TRUE(HasAccountingWindowOpener(AccountingWindow::ChartOfAccounts));
  EXPECT_FALSE(HasAccountingWindowOpener(AccountingWindow::GeneralLedger));
  // Setting an empty opener unregisters it, and HasAccountingWindowOpener reports false
  // afterwards.
  SetAccountingWindowOpener(AccountingWindow::ChartOfAccounts, {});
  EXPECT_FALSE(HasAccountingWindowOpener(AccountingWindow::ChartOfAccounts));
}

// The chart changes after the login by a route other than 科目设置 (数据清理's
// 空白数据库 empties it, 演示数据库 or a restore brings another): the next
// accounting window lists the chart as it stands, never the login's copy.
TEST_F(LoginContextTest, AnAccountingWindowGetsTheChartAsItStandsNotTheLoginsCopy) {
  WriteAccounts(2);
  LoginContext login;
  login.passwords = m_material;
  login.unitFolder = m_folder / "hsk\\1002";
  login.permissions = DefaultGroupPermissions();
  yj::testing::GrantLogin(login, "1002");
  ReloadAccountTable(login);
  ASSERT_EQ(login.accountTable.size(), 2u);
  std::vector<AccountTable> seen;
  // This opener records only the table each open receives. It is cleared again after the loop so
  // no later test sees it.
  SetAccountingWindowOpener(AccountingWindow::Vouchers,
                            [&](AccountingContext& context, win::Hwnd) { seen.push_back(context.accountTable); });
  // The login loaded two rows. The table is then rewritten empty and then with three records, and
  // each open must report the table as it stands at that moment: first the placeholder row, then
  // three rows.
  for (int count : {0, 3}) {
    WriteAccounts(count);
    OpenAccountingWindow(login, AccountingWindow::Vouchers, {});
  }
  SetAccountingWindowOpener(AccountingWindow::Vouchers, {});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (AccountTable{{"", "真", "", "1"}}));  // the empty chart's placeholder row
  ASSERT_EQ(seen[1].size(), 3u);
  EXPECT_EQ(seen[1][2].name, "应付账款");
}

}  // namespace
}  // namespace yj::shell
