// Every command behind a right asks, when it runs, whether the operator
// logged in still holds the right in the unit logged in, as cdk\pswd.edb
// stands then: a window opened while he held it, left open while the right
// or the unit is taken away (by hand outside the program, by 单位权限's
// save, by an import), says "你没有操作权限" at its next command and runs
// nothing. Each window is made as its opener makes it, from the session of a
// real login of the default operator on a set-up program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/column_structure.h"
#include "accounts/windows/account_editor_window.h"
#include "accounts/windows/chart_window.h"
#include "accounts/windows/opening_balance_window.h"
#include "accounts/windows/year_end_window.h"
#include "app/render_folder.h"
#include "app/startup.h"
#include "app/tests/rights_fixture.h"
#include "documents/windows/documents_window.h"
#include "ledgers/allocation_schemes.h"
#include "ledgers/ledger_context.h"
#include "ledgers/windows/account_summary_window.h"
#include "ledgers/windows/cost_allocation_window.h"
#include "ledgers/windows/multi_column_window.h"
#include "maintenance/data_archives.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/windows/backup_window.h"
#include "maintenance/windows/cleanup_window.h"
#include "maintenance/windows/maintenance_context.h"
#include "maintenance/windows/repair_window.h"
#include "maintenance/windows/transfer_window.h"
#include "payroll/wage_sets.h"
#include "payroll/windows/payroll_opener.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/set_design_window.h"
#include "personnel/roster_records.h"
#include "personnel/windows/birthday_window.h"
#include "personnel/windows/column_visibility_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_window.h"
#include "platform/cipher/password_hash.h"
#include "platform/forms/controls.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "reports/windows/new_report_window.h"
#include "reports/windows/report_designer_window.h"
#include "shell/books/accounting_context.h"
#include "shell/books/accounting_units.h"
#include "shell/session/default_operator.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "shell/session/session_rights.h"
#include "shell/windows/account_settings_import_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/print_settings_margin_window.h"
#include "shell/windows/units_window.h"
#include "testing/linked_places.h"
#include "testing/named_control.h"
#include "testing/posting_books.h"
#include "testing/skin_controls.h"
#include "travel/travel_context.h"
#include "travel/windows/travel_window.h"
#include "uikit/skin_message_box.h"
#include "vouchers/voucher_line.h"
#include "vouchers/windows/voucher_window.h"

namespace yj::app {
namespace {

// A window made as its opener makes it (over the main window), and one of
// its commands.
using OpenCommand = std::function<std::function<void()>(const shell::LoginContext& login, win::Hwnd mainWindow)>;

// Builds an OpenCommand in two stages. Calling the outer lambda makes the window at once, from the
// login and the main window. The lambda it returns runs one command on that window later. A test
// can therefore open the window while the operator holds the right, change cdk\pswd.edb, and only
// then run the command. W is named explicitly, and make must return something that converts to
// std::shared_ptr<W>.
template <class W, class Make, class Run>
OpenCommand Command(Make make, Run run) {
  // make and run are captured by value, so the same OpenCommand can be called again for every test
  // that walks Commands(), each call making a new window.
  return [make, run](const shell::LoginContext& login, win::Hwnd mainWindow) -> std::function<void()> {
    std::shared_ptr<W> window = make(login, mainWindow);
    // The closure holds the only shared_ptr the caller gets to the window. Setting the
    // std::function to nullptr releases the window, and with it any context the window was built
    // over.
    return [window, run] { run(*window); };
  };
}

// Opener used by the 数据备份, 数据修复, 数据清理 and 数据转移 cases. The window gets a maintenance context made
// from the login and the main window's handle, just as it would over the main window.
template <class W>
std::shared_ptr<W> Maintenance(const shell::LoginContext& login, win::Hwnd mainWindow) {
  return std::make_shared<W>(maintenance::MakeMaintenanceContext(login, mainWindow));
}

// The module windows their openers make from the login alone.
std::shared_ptr<payroll::PayrollWindow> Payroll(const shell::LoginContext& login, win::Hwnd) {
  // The main window handle is unused here; the payroll context comes from the login alone.
  return std::make_shared<payroll::PayrollWindow>(payroll::MakePayrollContext(login));
}
std::shared_ptr<personnel::RosterWindow> Roster(const shell::LoginContext& login, win::Hwnd) {
  // Also used as the first step of the 编辑, 生日提醒 and 显示列 cases, whose sub-windows are built over
  // this window's Context().
  return std::make_shared<personnel::RosterWindow>(personnel::MakePersonnelContext(login));
}
std::shared_ptr<travel::TravelWindow> Travel(const shell::LoginContext& login, win::Hwnd) {
  return std::make_shared<travel::TravelWindow>(travel::TravelContextFrom(login));
}
std::shared_ptr<documents::DocumentsWindow> Documents(const shell::LoginContext& login, win::Hwnd) {
  return std::make_shared<documents::DocumentsWindow>(documents::DocumentsLaunchFrom(login));
}

// 科目汇总表 as 凭证汇总 opens it, over the accounting context of the unit.
std::shared_ptr<ledgers::AccountSummaryWindow> Summary(const shell::LoginContext& login, win::Hwnd) {
  // The ledger context is derived from the accounting context loaded for the logged-in unit, so
  // the window works on that unit's books.
  return std::make_shared<ledgers::AccountSummaryWindow>(
      ledgers::LedgerContextFromAccounting(shell::LoadAccountingContext(login)));
}
// 会计设置导入 as 科目设置's 导入 opens it, its first unit chosen.
std::shared_ptr<shell::AccountSettingsImportWindow> SettingsImport(const shell::LoginContext& login, win::Hwnd) {
  // The accounting context is loaded once; its books and session are both handed to the import
  // window.
  const shell::AccountingContext books = shell::LoadAccountingContext(login);
  auto w = std::make_shared<shell::AccountSettingsImportWindow>(books.books, books.session);
  // Index 0 of 核算单位列表 is set by hand, and UnitChosen is called directly after it. This way the
  // import has a source unit before any 开始导入 runs.
  yj::testing::Named<forms::ListBox>(*w, "核算单位列表").SetListIndex(0);
  w->UnitChosen();
  return w;
}

// 单位权限 over a context of its own, and one of its commands.
template <class Run>
OpenCommand Permissions(Run run) {
  // Unlike Command, this keeps its own LoginContext copy in a shared_ptr, because
  // PermissionsWindow is built over a reference to it.
  return [run](const shell::LoginContext& login, win::Hwnd) -> std::function<void()> {
    auto context = std::make_shared<shell::LoginContext>(login);
    auto window = std::make_shared<shell::PermissionsWindow>(*context);
    // The closure captures context as well as window, so the LoginContext the window refers to
    // lives exactly as long as the window does.
    return [context, window, run] { run(*window); };
  };
}

// One row of the refusal table: the window and command names feed SCOPED_TRACE and the name
// filters of later tests, right is what TakeRight removes, and open makes the window.
struct Case {
  const char* window;
  const char* command;
  Permission right;
  OpenCommand open;
  // No entry of Commands() sets replies, so every command there is expected to show exactly one
  // box, the denial.
  std::vector<int> replies = {};  // the questions asked before the work, answered so that it would go on
};

// The same window can appear in several rows. Each row's open makes a fresh window, so one row's
// command never sees another row's state. Some later tests pick rows out of this list by "window
// command" name, so renaming a row breaks them.
std::vector<Case> Commands() {
  using namespace maintenance;
  // Chooses 单选框8 before 清理凭证纪录. This is the same choice
  // TheUnitTakenFromHisUnitsEndsTheCommandsOnIt makes, where the command then asks
  // "确定要清空所有的凭证纪录吗".
  const auto cleanAll = [](CleanupWindow& w) {
    yj::testing::Named<forms::RadioButton>(w, "单选框8").SetChecked(true);
    w.CleanVoucherLinesClicked();
  };
  return {
      {"数据备份", "备份", Permission::Backup,
       Command<BackupWindow>(Maintenance<BackupWindow>, [](auto& w) { w.BackupClicked(); })},
      {"数据备份", "恢复", Permission::Backup,
       Command<BackupWindow>(Maintenance<BackupWindow>, [](auto& w) { w.RestoreClicked(); })},
      {"数据备份", "开机备份", Permission::Backup,
       Command<BackupWindow>(
           Maintenance<BackupWindow>,
           [](auto& w) {
             yj::testing::Named<forms::ComboBox>(w, "组合框1").SetListIndex(0);  // runs StartupSwitchChanged
           })},
      {"数据修复", "修复", Permission::Repair,
       Command<RepairWindow>(Maintenance<RepairWindow>, [](auto& w) { w.RepairClicked(); })},
      {"数据清理", "演示数据库", Permission::Cleanup,
       Command<CleanupWindow>(Maintenance<CleanupWindow>, [](auto& w) { w.LoadDemoDatabaseClicked(); })},
      {"数据清理", "大清理", Permission::Cleanup,
       Command<CleanupWindow>(Maintenance<CleanupWindow>, [](auto& w) { w.MakeBlankDatabaseClicked(); })},
      {"数据清理", "清理库恢复", Permission::Cleanup,
       Command<CleanupWindow>(Maintenance<CleanupWindow>, [](auto& w) { w.RestoreCleanupStoreClicked(); })},
      {"数据清理", "清理凭证纪录", Permission::Cleanup, Command<CleanupWindow>(Maintenance<CleanupWindow>, cleanAll)},
      {"数据转移", "导出", Permission::Transfer,
       Command<TransferWindow>(Maintenance<TransferWindow>, [](auto& w) { w.ExportClicked(); })},
      {"数据转移", "导入", Permission::Transfer,
       Command<TransferWindow>(Maintenance<TransferWindow>, [](auto& w) { w.ImportClicked(); })},
      {"工资管理", "保存", Permission::Payroll,
       Command<payroll::PayrollWindow>(Payroll, [](auto& w) { w.SaveClicked(); })},
      {"工资管理", "帐套管理", Permission::Payroll,
       Command<payroll::PayrollWindow>(Payroll, [](auto& w) { w.SetDesignClicked(); })},
      {"花名册", "删除", Permission::Personnel,
       Command<personnel::RosterWindow>(Roster, [](auto& w) { w.ToolbarAction(3); })},
      {"花名册", "编辑 保存", Permission::Personnel,
       [](const shell::LoginContext& l, win::Hwnd) -> std::function<void()> {
         // The roster is made first, with an empty owner handle, and is captured by the closure.
         // The edit card is built over roster->Context(), so the roster must stay alive while the
         // card does.
         auto roster = Roster(l, {});
         auto card = std::make_shared<personnel::RosterEditWindow>(roster->Context());
         return [roster, card] { card->SaveNew(); };
       }},
      {"花名册", "生日提醒 链接", Permission::Personnel,
       [](const shell::LoginContext& l, win::Hwnd) -> std::function<void()> {
         auto roster = Roster(l, {});
         // The birthday window gets the roster's handle as its owner, the way the roster would
         // open it.
         auto birthdays = std::make_shared<personnel::BirthdayWindow>(roster->Context(), roster->Handle());
         return [roster, birthdays] { birthdays->LinkClicked(); };
       }},
      {"花名册", "显示列 保存", Permission::Personnel,
       [](const shell::LoginContext& l, win::Hwnd) -> std::function<void()> {
         auto roster = Roster(l, {});
         auto columns = std::make_shared<personnel::ColumnVisibilityWindow>(roster->Context());
         return [roster, columns] { columns->SaveClicked(); };
       }},
      {"差旅专管", "保存", Permission::Travel, Command<travel::TravelWindow>(Travel, [](auto& w) { w.SaveClicked(); })},
      {"财务单据", "保存", Permission::Vouchers,
       Command<documents::DocumentsWindow>(Documents, [](auto& w) { w.SaveClicked(); })},
      {"财务单据", "开具", Permission::Vouchers,
       Command<documents::DocumentsWindow>(Documents, [](auto& w) { w.IssueClicked(); })},
      {"会计凭证", "保存", Permission::Vouchers,
       Command<vouchers::VoucherWindow>(Accounting<vouchers::VoucherWindow>, [](auto& w) { w.SaveNewVoucher(); })},
      {"会计凭证", "修改", Permission::Vouchers,
       Command<vouchers::VoucherWindow>(Accounting<vouchers::VoucherWindow>, [](auto& w) { w.ModifyVoucher(); })},
      {"会计凭证", "删除", Permission::Vouchers,
       Command<vouchers::VoucherWindow>(Accounting<vouchers::VoucherWindow>, [](auto& w) { w.DeleteVoucher(); })},
      {"会计凭证", "打印", Permission::Vouchers,
       Command<vouchers::VoucherWindow>(Accounting<vouchers::VoucherWindow>, [](auto& w) { w.PrintCurrentVoucher(); })},
      {"科目设置", "保存", Permission::ChartOfAccounts,
       Command<accounts::ChartOfAccountsWindow>(Accounting<accounts::ChartOfAccountsWindow>,
                                                [](auto& w) { w.SaveDetailClicked(); })},
      {"科目设置", "删除", Permission::ChartOfAccounts,
       Command<accounts::ChartOfAccountsWindow>(Accounting<accounts::ChartOfAccountsWindow>,
                                                [](auto& w) { w.DeleteDetailClicked(); })},
      {"科目汇总表", "保存", Permission::Summary,
       Command<ledgers::AccountSummaryWindow>(Summary, [](auto& w) { w.SaveClicked(); })},
      {"科目汇总表", "修改", Permission::Summary,
       Command<ledgers::AccountSummaryWindow>(Summary, [](auto& w) { w.ModifyClicked(); })},
      {"科目汇总表", "删除", Permission::Summary,
       Command<ledgers::AccountSummaryWindow>(Summary, [](auto& w) { w.DeleteClicked(); })},
      {"科目汇总表", "打印设置", Permission::Summary,
       Command<ledgers::AccountSummaryWindow>(Summary, [](auto& w) { w.PrintSetupClicked(); })},
      {"报表编辑", "新建报表", Permission::Reports,
       Command<reports::ReportDesignerWindow>(Accounting<reports::ReportDesignerWindow>,
                                              [](auto& w) { w.NewClicked(); })},
      {"多栏帐薄", "打印设置", Permission::Ledgers,
       Command<ledgers::MultiColumnLedgerWindow>(
           [](const shell::LoginContext& login, win::Hwnd) {
             // 多栏帐薄 has no helper of its own; it is made inline over the same ledger context
             // Summary uses.
             return std::make_shared<ledgers::MultiColumnLedgerWindow>(
                 ledgers::LedgerContextFromAccounting(shell::LoadAccountingContext(login)));
           },
           [](auto& w) { w.PrintSetupClicked(); })},
      {"分配方案", "方案编辑 保存", Permission::Vouchers,
       [](const shell::LoginContext& login, win::Hwnd) -> std::function<void()> {
         // The allocation-scheme window is opened on 管理费用, the account that holds multi-column
         // structure in the sample books.
         auto w = std::make_shared<ledgers::AllocationSchemeWindow>(
             ledgers::LedgerContextFromAccounting(shell::LoadAccountingContext(login)), "管理费用");
         // Checked at setup, so that a later refusal cannot come from a window that failed to load
         // its account.
         EXPECT_TRUE(w->Usable());
         // A scheme name is typed in, so the 保存 that runs afterwards has something to write if the
         // rights check let it through.
         yj::testing::Named<forms::Edit>(*w, "编辑框1").SetText("按部门");
         return [w] { w->SaveClicked(); };
       }},
      {"新建报表", "创建", Permission::Reports,
       [](const shell::LoginContext& login, win::Hwnd) -> std::function<void()> {
         // The accounting context is kept in a shared_ptr and captured, because NewReportWindow is
         // built over a reference to it. The callback given to the window ignores the created
         // name.
         auto context = std::make_shared<shell::AccountingContext>(shell::LoadAccountingContext(login));
         auto w = std::make_shared<reports::NewReportWindow>(*context, [](const std::string&) {});
         // A report name is filled in, so 创建 would go ahead to writing if the right were still
         // held.
         yj::testing::Named<forms::Edit>(*w, "编辑框2").SetText("费用明细表");
         return [context, w] { w->CreateClicked(); };
       }},
      {"报表编辑", "保存报表", Permission::Reports,
       Command<reports::ReportDesignerWindow>(Accounting<reports::ReportDesignerWindow>,
                                              [](auto& w) { w.SaveClicked(); })},
      {"报表编辑", "删除报表", Permission::Reports,
       Command<reports::ReportDesignerWindow>(Accounting<reports::ReportDesignerWindow>,
                                              [](auto& w) { w.DeleteClicked(); })},
      {"报表编辑", "保存表格文件", Permission::Reports,
       Command<reports::ReportDesignerWindow>(Accounting<reports::ReportDesignerWindow>,
                                              [](auto& w) { w.SaveFileClicked(); })},
      {"会计设置导入", "开始导入", Permission::ChartOfAccounts,
       Command<shell::AccountSettingsImportWindow>(SettingsImport, [](auto& w) { w.ImportClicked(); })},
      {"单位权限", "选择全部权限", Permission::Administrator,
       Permissions([](shell::PermissionsWindow& w) { w.SetAllPermissions(true); })},
      {"单位权限", "保存", Permission::Administrator, Permissions([](shell::PermissionsWindow& w) { w.Save(); })},
  };
}

// Each command of each window, its right taken from the operator's group by
// hand while the window stands open: it says so, asks nothing more and
// changes no file of the program folder.
TEST_F(RightsAtCommandTest, ACommandWhoseRightIsGoneSaysSoAndRunsNothing) {
  // For each row, the window is opened while the right is held, the right is taken, and then the
  // command runs. A check made only when the window opened would not catch this.
  for (const Case& c : Commands()) {
    SCOPED_TRACE(std::string(c.window) + " " + c.command);
    // Puts the full operator table back first, because the previous row's TakeRight left a right
    // missing.
    WriteOperators(m_asLoggedIn);
    // The window is made before TakeRight, so the refusal must come from the check at command
    // time.
    std::function<void()> command = c.open(Login(), m_window->Hwnd());
    TakeRight(c.right);
    // Only a hash of the FilesBelow listing is kept. Any difference in what that listing reports
    // for the program folder shows up as a different hash.
    const std::size_t before = std::hash<std::string>()(yj::testing::FilesBelow(Program()));
    win::ModalScript script;
    // Replies are queued in order, and the script answers the boxes the command shows while it is
    // in scope.
    for (int reply : c.replies) script.Reply(reply);
    command();
    // The replies answered, plus one more box for the denial. With empty replies this means
    // exactly one box was shown.
    EXPECT_EQ(script.Asked().size(), c.replies.size() + 1);
    // Guards back() so that a command which showed no box fails the size check instead of reading
    // an empty vector.
    if (!script.Asked().empty()) {
      EXPECT_EQ(script.Asked().back().question.text, shell::NoRightText);
    }
    EXPECT_EQ(std::hash<std::string>()(yj::testing::FilesBelow(Program())), before) << "a file changed";
    command = nullptr;  // the window closes while the script answers
  }
}

}  // namespace
}  // namespace yj::app

namespace yj::app {
namespace {

// Collects the question text of every box the script answered, in the order they were shown, so a
// test can compare the whole sequence at once.
std::vector<std::string> Texts(const win::ModalScript& script) {
  std::vector<std::string> texts;
  for (const auto& asked : script.Asked()) texts.push_back(asked.question.text);
  return texts;
}

// 数据转移 left open: an import whose operator table leaves 管理员 with adm2
// alone takes the right from the operator who imported it, so the plain
// export imported next in the same window is refused and brings him back
// into 管理员 by no route.
TEST_F(RightsAtCommandTest, AnImportThatTakesHimOutOfTheAdministratorsEndsHisImports) {
  // The database password from the login. Both exports below are written with it, so the window
  // can read them back.
  const shell::PasswordEntry db = Login().passwords.DatabasePassword();
  // A copy of the logged-in operator table in which the first group keeps only adm2, with the hash
  // of "2" as its password.
  std::vector<shell::OperatorGroupRecord> adm2Alone = m_asLoggedIn;
  adm2Alone.front().members = {"adm2"};
  adm2Alone.front().passwordHashes = {cipher::HashPassword("2")};
  // Only the first group's first unit entry is kept, so adm2 is still an administrator of a unit
  // after the import.
  adm2Alone.front().unitEntries = {m_asLoggedIn.front().unitEntries.front()};
  WriteOperators(adm2Alone);
  const std::string withAdm2 = fs::JoinPath(Program(), "adm2");
  // This export carries the adm2-alone operator table, because it was written just before the
  // export ran.
  ASSERT_TRUE(maintenance::RunExport(withAdm2, db).ok);
  // The full table is put back before the second export, so plain carries him in 管理员.
  WriteOperators(m_asLoggedIn);
  const std::string plain = fs::JoinPath(Program(), "plain");
  ASSERT_TRUE(maintenance::RunExport(plain, db).ok);

  // The transfer window is made while he is still an administrator, and both imports run in this
  // same window.
  maintenance::TransferWindow window(maintenance::MakeMaintenanceContext(Login(), m_window->Hwnd()));
  // Each import goes to tab 1, types the folder, and queues two OK answers: the overwrite question
  // and the success box. It returns the texts shown.
  const auto import = [&window](const std::string& folder) {
    window.SelectTab(1);
    yj::testing::Named<forms::Edit>(window, "编辑框2").SetText(folder);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    window.ImportClicked();
    return Texts(script);
  };
  // The first import is allowed and overwrites the live operator table with the adm2-alone one,
  // taking his right away.
  ASSERT_EQ(import(withAdm2), (std::vector<std::string>{"导入数据后，现有数据将全部被覆盖，确定吗？", "导入成功"}));
  // Snapshot of the operator table after the first import, used to prove the second import wrote
  // nothing.
  const std::string live = *fs::ReadFile(shell::OperatorDbPath());
  // Only the denial is shown, not the overwrite question, so the right is checked before anything
  // is asked.
  EXPECT_EQ(import(plain), std::vector<std::string>{std::string(shell::NoRightText)});
  EXPECT_EQ(*fs::ReadFile(shell::OperatorDbPath()), live);
}

// 工资管理 left open while the operator takes 工资管理 from his own group in
// 单位权限 (he stays an administrator): its 保存 is refused from then on.
TEST_F(RightsAtCommandTest, ARightTakenInThePermissionsWindowEndsTheCommandsOfAWindowLeftOpen) {
  // The payroll window is opened before the right is changed, and it stays open across the change.
  payroll::PayrollWindow wages(payroll::MakePayrollContext(Login()));
  {
    // The permissions window gets its own LoginContext copy, which lives until the end of this
    // block together with the window.
    shell::LoginContext context = Login();
    shell::PermissionsWindow rights(context);
    // Selects the tree node of his own group, so the grid shows that group's rights.
    yj::testing::Named<forms::TreeBox>(rights, "一级分类框").Select(rights.NodeOfPath(Login().groupName));
    forms::TableControl& grid = yj::testing::Named<forms::TableControl>(rights, "权限表");
    int row = 0;
    // Grid rows start at 2 for the first permission, so row r maps to permissions[r - 2]. For
    // example, row 2 is permissions[0]. The loop stops at the first row named 工资管理.
    for (int r = 2; r <= grid.Rows() && row == 0; ++r) {
      if (rights.Edit().permissions[std::size_t(r - 2)].name == "工资管理") row = r;
    }
    ASSERT_GT(row, 0);
    // Makes row, column 2 the current cell, and the toggle then flips the 工资管理 right of his group.
    grid.SetCurrent(row, 2);
    rights.TogglePermission();
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    // Save shows a single box, answered OK, and it must read "添加成功", so the change really reached
    // the table.
    rights.Save();
    ASSERT_EQ(Texts(script), std::vector<std::string>{"添加成功"});
  }
  // The full listing is kept, not a hash, so the comparison after the refused save is exact.
  const std::string before = yj::testing::FilesBelow(Program());
  win::ModalScript script;
  // The window still holds the login it was opened with, but its save must read the table as it
  // stands now.
  wages.SaveClicked();
  EXPECT_EQ(Texts(script), std::vector<std::string>{std::string(shell::NoRightText)});
  EXPECT_EQ(yj::testing::FilesBelow(Program()), before);
}

// The unit logged in taken from the operator's own units (he keeps every
// right, in another unit) while 数据清理's 清理凭证纪录 asks its question:
// answered 是, it refuses, and the unit's vouchers stay.
TEST_F(RightsAtCommandTest, TheUnitTakenFromHisUnitsEndsTheCommandsOnIt) {
  // The cleanup window is opened while his group still lists the logged-in unit.
  maintenance::CleanupWindow cleanup(maintenance::MakeMaintenanceContext(Login(), m_window->Hwnd()));
  std::vector<shell::OperatorGroupRecord> elsewhere = m_asLoggedIn;
  // The first group's first unit entry is replaced by 分部 (1002) alone. He keeps every right, but
  // the unit logged in is no longer among his units.
  elsewhere.front().unitEntries.front() = shell::JoinMemberUnits({{"分部", "1002"}});
  // Listing of the hsk folder before the command, compared at the end to show the vouchers stayed.
  const std::string vouchers = yj::testing::FilesBelow(fs::JoinPath(Program(), "hsk"));
  yj::testing::Named<forms::RadioButton>(cleanup, "单选框8").SetChecked(true);
  win::ModalScript script;
  std::string pressed = "not asked";
  // The callback runs when a box is shown. It takes the unit away while the question is still
  // open, then presses 是. If the press returns non-empty, the box is closed with WM_CLOSE so the
  // command is not left waiting.
  script.Drive([&](win::Hwnd box) {
    WriteOperators(elsewhere);
    pressed = yj::testing::PressSkinControl(box, "是");
    if (!pressed.empty()) win::SendMessage(box, win::WM_CLOSE, 0, 0);
  });
  cleanup.CleanVoucherLinesClicked();
  // pressed starts as "not asked", so ending empty shows that a box was driven and its press
  // returned empty.
  EXPECT_EQ(pressed, "");
  // The confirmation question comes first and the denial second. This shows the rights check
  // repeats after the question is answered.
  EXPECT_EQ(Texts(script), (std::vector<std::string>{"确定要清空所有的凭证纪录吗", std::string(shell::NoRightText)}));
  EXPECT_TRUE(yj::testing::FilesBelow(fs::JoinPath(Program(), "hsk")) == vouchers) << "the books changed";
}

// A command that asks before it writes, made ready to ask: the window made
// as its opener makes it and given what the question needs (a stored
// employee, wage set, claim, backup or export), with the button that goes on.
struct AskingCase {
  // Like Case, but for commands that ask before they write. goOn names the button that continues,
  // and the right is taken while that question is still open.
  const char* window;
  const char* command;
  Permission right;
  OpenCommand open;
  const char* goOn;                // "是" or "确认"
  // Any boxes before the driven question are answered with these replies in order. The driven
  // question comes after them.
  std::vector<int> answered = {};  // the questions before it, answered so that the command goes on
};

// The setup's own boxes (a save's "保存成功", ...) answered 确认.
void AnsweringOk(const std::function<void()>& setup) {
  // Queues four OK answers, enough for the boxes these setups show. The script goes out of scope
  // when setup returns, so answers it did not use are not carried into the test's own script.
  win::ModalScript script;
  for (int i = 0; i < 4; ++i) script.Reply(uikit::MsgBoxOk);
  setup();
}

// Saves a wage set 管理人员 with two employees, two earnings and one deduction. The payroll window
// then opens with that set in its store and selects set 1, so 删除行 and 保存 have rows to work on.
std::shared_ptr<payroll::PayrollWindow> PayrollWithSet(const shell::LoginContext& login, win::Hwnd mainWindow) {
  payroll::WageAccountSet set;
  set.name = "管理人员";
  set.employees = {"张伟", "李娜"};
  set.numbers = {"1", "2"};
  set.earnings = {"基本工资", "奖金"};
  set.deductions = {"个人所得税"};
  // Checked with EXPECT rather than ASSERT, because this runs inside an opener that must still
  // return a window.
  EXPECT_TRUE(payroll::SaveWageSet(payroll::MakePayrollContext(login), set).ok);
  auto w = Payroll(login, mainWindow);
  w->SelectSet(1);
  return w;
}

// 花名册 with an employee added and chosen.
std::shared_ptr<personnel::RosterWindow> RosterWithEmployee(const shell::LoginContext& login, win::Hwnd mainWindow) {
  auto w = Roster(login, mainWindow);
  // Example: with 3 rows shown, the number is "12".
  const std::string number = std::to_string(w->Viewer().RowCount() + 9);  // one not stored yet
  EXPECT_TRUE(personnel::AddRosterRecord(w->Context().Tables(), {{"档案编号", number}, {"姓名", "赵六"}}).ok);
  // The record is added through the tables directly, so Refresh is needed before the viewer shows
  // it and row 0 can be chosen.
  w->Refresh();
  EXPECT_TRUE(w->Viewer().SetCurrentRow(0));
  return w;
}

// The commands of the settings windows that ask before they write, and
// those asking twice (the right taken at the second question).
std::vector<AskingCase> AskingCommandsOfSettings() {
  using namespace maintenance;
  // Shared by two cases. The plain one expects the confirmation alone. The other first answers OK
  // to the question of whether the wage records go too, then drives 确认.
  const OpenCommand setDesign = [](const shell::LoginContext& login, win::Hwnd mainWindow) -> std::function<void()> {
    auto wages = PayrollWithSet(login, mainWindow);
    // The design window is built over the payroll window, so the closure keeps both, and
    // ShowSet(0) puts the saved set on show for 删除帐套.
    auto design = std::make_shared<payroll::SetDesignWindow>(*wages);
    design->ShowSet(0);
    return [wages, design] { design->DeleteSet(); };
  };
  // 管理费用, a multi-column account, with an allocation scheme over its
  // first column, shown with its last column taken from the list: its save
  // asks whether the scheme goes.
  const auto withScheme = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    auto w = Accounting<accounts::ChartOfAccountsWindow>(login, mainWindow);
    grid::Grid& chart = w->ChartGrid();
    // Row 0 is skipped. If 管理费用 matched on more than one row, the last match would hold the
    // cursor.
    for (int r = 1; r < chart.Rows(); ++r) {
      if (chart.CellText(r, 0) == "管理费用") chart.SetCursor(r, 0);
    }
    w->ShowAccountDetails();
    forms::ListBox& columns = yj::testing::Named<forms::ListBox>(*w, "多栏列表框");
    // At least two columns are needed, so that removing the last one still leaves column 0, which
    // the scheme is built on.
    EXPECT_GE(columns.ItemCount(), 2);
    // 方案一 gives 100 to the first column. After the last column is removed, the structure save
    // finds a scheme over the account and asks whether it goes.
    const shell::Outcome scheme = ledgers::SaveAllocationScheme(
        w->Context().books.folder, login.passwords.DatabasePassword(), "管理费用", "方案一", {{columns.Item(0), 100}});
    EXPECT_TRUE(scheme.ok) << scheme.message;
    // Selects the last column and removes it from the list only. The store is not written until
    // 多栏结构 保存.
    columns.SetListIndex(columns.ItemCount() - 1);
    w->RemoveColumnClicked();
    return w;
  };
  return {
      {"工资管理 帐套管理", "删除帐套", Permission::Payroll, setDesign, "确认"},
      {"工资管理 帐套管理",
       "删除帐套（同时删除工资记录？）",
       Permission::Payroll,
       setDesign,
       "确认",
       {uikit::MsgBoxOk}},
      {"花名册 编辑", "删除", Permission::Personnel,
       [](const shell::LoginContext& l, win::Hwnd mainWindow) -> std::function<void()> {
         auto roster = RosterWithEmployee(l, mainWindow);
         // The flag is cleared before the card is built, so the card is made over the chosen
         // employee rather than a blank new one.
         roster->Context().rosterEditIsNew = false;
         auto card = std::make_shared<personnel::RosterEditWindow>(roster->Context());
         return [roster, card] { card->Delete(); };
       },
       "确认"},
      {"年末余额结转", "结转", Permission::ChartOfAccounts,
       Command<accounts::YearEndCarryForwardWindow>(
           [](const shell::LoginContext& login, win::Hwnd mainWindow) {
             auto w = Accounting<accounts::YearEndCarryForwardWindow>(login, mainWindow);
             // Year 2031 and month 12 are typed in, so 结转 has a period and goes on to ask its 确认
             // question.
             w->Form().Get<forms::Edit>("编辑框1")->SetText("2031");
             w->Form().Get<forms::Edit>("编辑框2")->SetText("12");
             return w;
           },
           [](auto& w) { w.RunClicked(); }),
       "确认"},
      {"科目设置", "多栏结构 保存", Permission::ChartOfAccounts,
       Command<accounts::ChartOfAccountsWindow>(withScheme, [](auto& w) { w.SaveStructureClicked(); }), "是"},
      {"一级科目编辑", "删除", Permission::ChartOfAccounts,
       [](const shell::LoginContext& login, win::Hwnd mainWindow) -> std::function<void()> {
         auto chart = Accounting<accounts::ChartOfAccountsWindow>(login, mainWindow);
         // EditClicked should open the first-level editor. The null checks here and in the closure
         // let a missing editor fail the EXPECT rather than crash.
         chart->EditClicked();
         EXPECT_NE(chart->Editor(), nullptr);
         if (chart->Editor() != nullptr) chart->Editor()->Fill(1);
         return [chart] {
           if (chart->Editor() != nullptr) chart->Editor()->DeleteClicked();
         };
       },
       "确认"},
      {"余额初始化", "重新设置", Permission::ChartOfAccounts,
       Command<accounts::OpeningBalanceWindow>(
           [](const shell::LoginContext& login, win::Hwnd mainWindow) {
             auto w = Accounting<accounts::OpeningBalanceWindow>(login, mainWindow);
             // 上总 is chosen and the carried-forward source is selected with year 2031 and month
             // 12. OpenFirstLevel then runs under AnsweringOk, so its own boxes do not reach the
             // test's script.
             w->Form().Get<forms::RadioButton>("上总单选框")->SetChecked(true);
             w->FirstSourceClicked(accounts::BalanceSource::CarriedForward);
             w->Box("编辑框4").SetText("2031");
             w->Box("编辑框5").SetText("12");
             AnsweringOk([&] { w->OpenFirstLevel(); });
             return w;
           },
           [](auto& w) { w.ResetFirstLevel(); }),
       "确认"},
      {"余额初始化", "往来 删除科目", Permission::ChartOfAccounts,
       Command<accounts::OpeningBalanceWindow>(
           [](const shell::LoginContext& login, win::Hwnd mainWindow) {
             auto w = Accounting<accounts::OpeningBalanceWindow>(login, mainWindow);
             // At least one partner account must be listed, and the first one is chosen, so 删除科目
             // has a target to ask about.
             EXPECT_GT(w->List("往来列表").ItemCount(), 0);
             w->List("往来列表").SetListIndex(0);
             return w;
           },
           [](auto& w) { w.RemovePartnerAccount(); }),
       "确认"},
      {"核算单位设置", "删除（不可恢复）", Permission::Administrator,
       [](const shell::LoginContext& login, win::Hwnd) -> std::function<void()> {
         // Same ownership as Permissions: the window refers to this LoginContext, so the closure
         // captures it.
         auto context = std::make_shared<shell::LoginContext>(login);
         auto w = std::make_shared<shell::UnitsWindow>(*context);
         // A new unit, 1099, is saved first, so that deleting it touches only a unit made for this
         // case.
         w->SetInput({"1099", "新单位", "", "", ""});
         AnsweringOk([&] { w->SaveClicked(); });
         forms::TableControl& units = yj::testing::Named<forms::TableControl>(*w, "核算单位表格");
         // Data rows start at 2. The loop selects the row whose code cell reads 1099, and the
         // EXPECT below checks that the input boxes follow that row.
         for (int r = 2; r <= units.Rows(); ++r) {
           if (units.Cell(r, 1) == "1099") units.SetCurrent(r, 1);
         }
         EXPECT_EQ(w->Input().code, "1099");
         return [context, w] { w->DeleteClicked(); };
       },
       "确认"},
      // Last: the blank database it makes replaces the books.
      {"数据清理",
       "清理库恢复（另一个程序目录的清理库）",
       Permission::Cleanup,
       Command<CleanupWindow>(
           [](const shell::LoginContext& login, win::Hwnd mainWindow) {
             // MakeBlankDatabase is run and cdk\folder.ini is deleted. This gives the restore a
             // cleanup store that reads as coming from another program folder, which brings the
             // first OK box before the 是 question.
             EXPECT_TRUE(MakeBlankDatabase(login.passwords.DatabasePassword()).ok);
             EXPECT_TRUE(fs::DeleteFile(fs::JoinPath(fs::ProgramFolder(), "cdk\\folder.ini")));
             return Maintenance<CleanupWindow>(login, mainWindow);
           },
           [](auto& w) { w.RestoreCleanupStoreClicked(); }),
       "是",
       {uikit::MsgBoxOk}},
  };
}

std::vector<AskingCase> AskingCommands() {
  using namespace maintenance;
  // An export is written to plain, and the window is set to import it on tab 1. 导入 then has a real
  // source to ask about overwriting.
  const auto exported = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    const std::string folder = fs::JoinPath(fs::ProgramFolder(), "plain");
    EXPECT_TRUE(RunExport(folder, login.passwords.DatabasePassword()).ok);
    auto w = Maintenance<TransferWindow>(login, mainWindow);
    w->SelectTab(1);
    yj::testing::Named<forms::Edit>(*w, "编辑框2").SetText(folder);
    return w;
  };
  const auto backedUp = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    // A backup is written into bak under AnsweringOk, then CellChosen(2, 3) chooses it, so 恢复 has
    // a backup selected when it asks.
    auto w = Maintenance<BackupWindow>(login, mainWindow);
    yj::testing::Named<forms::Edit>(*w, "编辑框1").SetText(fs::JoinPath(fs::ProgramFolder(), "bak"));
    AnsweringOk([&] { w->BackupClicked(); });
    w->CellChosen(2, 3);
    return w;
  };
  const auto withClaim = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    auto w = Travel(login, mainWindow);
    // Claim 1 is saved once, so the case's second 保存 of the same number asks whether to replace
    // it.
    w->SetNumberText("1");
    AnsweringOk([&] { w->SaveClicked(); });
    return w;
  };
  // Voucher 1 of March 2031, 现金 10 from 银行存款.
  // Voucher `number` of 2031-03, two lines of 10 (each case its own number:
  // a case refused keeps its voucher for the next).
  const auto postVoucher = [](const shell::LoginContext& login, int number) {
    const shell::AccountingContext books = shell::LoadAccountingContext(login);
    std::vector<vouchers::VoucherLine> lines(2);
    for (int i = 0; i < 2; ++i) {
      vouchers::VoucherLine& l = lines[std::size_t(i)];
      l.year = 2031;
      l.month = 3;
      l.day = 1;
      l.number = number;
      l.row = i + 1;
      l.color = "假";
      l.account = l.postingAccount = i == 0 ? "现金" : "银行存款";
      (i == 0 ? l.debit : l.credit) = 10;
      l.direction = "真";
      l.maker = books.books.operatorName;
    }
    // PostingBooks is given the deciphered database password, while the windows themselves work
    // from the login's password entry.
    yj::testing::PostingBooks(books.books.folder, shell::DecipherPassword(login.passwords.DatabasePassword()))
        .AddVoucherLines(lines);
  };
  const auto withVoucher = [postVoucher](const shell::LoginContext& login, win::Hwnd mainWindow) {
    postVoucher(login, 1);
    auto w = Accounting<vouchers::VoucherWindow>(login, mainWindow);
    // Header box 1 gets the year and month 3 is selected, so voucher 1 of 2031-03 is listed and
    // row 1 can be chosen.
    w->SetHeaderBox(1, "2031");
    w->SelectMonth(3);
    w->SelectVoucherRow(1);
    return w;
  };
  const auto withSummary = [postVoucher](const shell::LoginContext& login, win::Hwnd mainWindow) {
    postVoucher(login, 2);
    auto w = Summary(login, mainWindow);
    ledgers::SummaryBoxes b = w->Boxes();
    b.year = "2031";
    b.month = "3";
    // first and last are both 2, so the summary covers voucher 2 alone and is stored as summary
    // number 1. Compute and save run under AnsweringOk, leaving a stored summary for 删除.
    b.first = b.last = "2";
    b.number = "1";
    w->SetBoxes(b);
    AnsweringOk([&] {
      w->ComputeClicked();
      w->SaveClicked();
    });
    return w;
  };
  const auto withReport = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    auto shown = Accounting<reports::ReportDesignerWindow>(login, mainWindow);  // the sample's reports
    // The row count of 报表列表 is passed to SelectReport. For example, 4 listed rows gives
    // SelectReport(4).
    const int listed = int(yj::testing::SkinListRows(shown->Handle(), "报表列表").size());
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(shown->SelectReport(listed));
    return shown;
  };
  const auto withOtherUnit = [](const shell::LoginContext& login, win::Hwnd mainWindow) {
    // Creates unit 1002 分部 in addition to the sample's 1001.
    EXPECT_TRUE(shell::CreateAccountingUnit({"1002", "分部", "", "", ""}, login.passwords.DatabasePassword()).ok);
    // Every table is closed before its files are copied, so the copy is taken from the files as
    // they are on disk.
    store::CloseAllTables();
    for (const char* chart : {"zzkm.edb", "slkm.edb"}) {  // the sample's chart, the new unit's to import
      EXPECT_TRUE(store::CopyTableFiles(fs::JoinPath(shell::UnitBooksFolder("1001"), chart),
                                        fs::JoinPath(shell::UnitBooksFolder("1002"), chart)));
    }
    auto w = SettingsImport(login, mainWindow);
    forms::ListBox& units = yj::testing::Named<forms::ListBox>(*w, "核算单位列表");
    for (int i = 0; i < units.ItemCount(); ++i)
      if (units.Item(i) == "分部") units.SetListIndex(i);
    // 分部 is chosen by name, and UnitChosen is called again so the window takes it as the unit to
    // import from.
    w->UnitChosen();
    return w;
  };
  std::vector<AskingCase> cases = {
      {"会计凭证", "删除", Permission::Vouchers,
       Command<vouchers::VoucherWindow>(withVoucher, [](auto& w) { w.DeleteVoucher(); }), "确认"},
      {"科目汇总表", "删除", Permission::Summary,
       Command<ledgers::AccountSummaryWindow>(withSummary, [](auto& w) { w.DeleteClicked(); }), "确认"},
      {"报表编辑", "删除报表", Permission::Reports,
       Command<reports::ReportDesignerWindow>(withReport, [](auto& w) { w.DeleteClicked(); }), "确认"},
      {"会计设置导入", "开始导入", Permission::ChartOfAccounts,
       Command<shell::AccountSettingsImportWindow>(withOtherUnit, [](auto& w) { w.ImportClicked(); }), "确认"},
      {"数据修复", "修复", Permission::Repair,
       Command<RepairWindow>(Maintenance<RepairWindow>, [](auto& w) { w.RepairClicked(); }), "是"},
      {"数据转移", "导入", Permission::Transfer, Command<TransferWindow>(exported, [](auto& w) { w.ImportClicked(); }),
       "确认"},
      {"数据备份", "恢复", Permission::Backup, Command<BackupWindow>(backedUp, [](auto& w) { w.RestoreClicked(); }),
       "确认"},
      {"数据清理", "演示数据库", Permission::Cleanup,
       Command<CleanupWindow>(Maintenance<CleanupWindow>, [](auto& w) { w.LoadDemoDatabaseClicked(); }), "是"},
      {"花名册", "删除", Permission::Personnel,
       Command<personnel::RosterWindow>(RosterWithEmployee, [](auto& w) { w.ToolbarAction(3); }), "确认"},
      {"工资管理", "删除行", Permission::Payroll,
       Command<payroll::PayrollWindow>(PayrollWithSet,
                                       [](auto& w) {
                                         // Moves the wage grid cursor to row 2 before 删除行, so the
                                         // command has a line to ask about deleting.
                                         w.WageGrid().SetCursor(2, 0);
                                         w.DeleteRowClicked();
                                       }),
       "是"},
      {"工资管理", "保存", Permission::Payroll,
       Command<payroll::PayrollWindow>(PayrollWithSet, [](auto& w) { w.SaveClicked(); }), "确认"},
      {"差旅专管", "保存（替换）", Permission::Travel,
       Command<travel::TravelWindow>(withClaim, [](auto& w) { w.SaveClicked(); }), "确认"},
  };
  // The settings cases are added last. This keeps the 数据清理 case whose blank database replaces the
  // books at the very end, after every case that needs the sample books.
  std::ranges::move(AskingCommandsOfSettings(), std::back_inserter(cases));
  return cases;
}

// Each command's right taken by hand while its question stands open, the
// question then answered to go on: the command says so and changes no file
// of the program folder (the operator table put back as it stood, the
// folder is as before the command).
TEST_F(RightsAtCommandTest, ARightTakenWhileTheQuestionStandsOpenStopsTheCommand) {
  for (const AskingCase& c : AskingCommands()) {
    SCOPED_TRACE(std::string(c.window) + " " + c.command);
    // As in the first test, the full operator table is put back, because the previous case took a
    // right from it.
    WriteOperators(m_asLoggedIn);
    std::function<void()> command = c.open(Login(), m_window->Hwnd());
    const std::string kept = fs::JoinPath(Program(), "kept.edb");  // the operator table as it stands
    // The operator table is copied aside with its table files, because TakeRight runs during the
    // command and the table must be put back before the folders are compared.
    ASSERT_TRUE(store::CopyTableFiles(shell::OperatorDbPath(), kept));
    const std::string operators = *fs::ReadFile(shell::OperatorDbPath());
    // Taken after kept.edb exists, so the comparison at the end includes the copy on both sides.
    const std::string before = yj::testing::FilesBelow(Program());
    win::ModalScript script;
    for (int reply : c.answered) script.Reply(reply);
    std::string pressed = "not asked";
    // The right is taken inside the callback, while the question is open, and only then is the
    // go-on button pressed. A check made only before the question would let the command through.
    script.Drive([&](win::Hwnd box) {
      TakeRight(c.right);
      pressed = yj::testing::PressSkinControl(box, c.goOn);
      if (!pressed.empty()) win::SendMessage(box, win::WM_CLOSE, 0, 0);
    });
    command();
    EXPECT_EQ(pressed, "");
    const std::vector<std::string> asked = Texts(script);  // the questions, then the denial
    // The answered questions, then the driven question, then the denial. For example, one answered
    // box gives four.
    EXPECT_EQ(asked.size(), c.answered.size() + 2) << ::testing::PrintToString(asked);
    EXPECT_EQ(asked.empty() ? std::string() : asked.back(), shell::NoRightText);
    // Tables are closed so the operator file on disk can be read and copied over.
    store::CloseAllTables();
    // The table must differ from before, which proves TakeRight did change it during the command.
    EXPECT_NE(*fs::ReadFile(shell::OperatorDbPath()), operators);
    // Putting the table back leaves, as the only difference from before, whatever the command
    // itself wrote.
    ASSERT_TRUE(store::CopyTableFiles(kept, shell::OperatorDbPath()));
    EXPECT_TRUE(yj::testing::FilesBelow(Program()) == before) << "a file changed";
    command = nullptr;
  }
}

// 打印设置 of 科目汇总表 and 多栏帐薄 opens the margins window over the
// unit's vedi.ini: a right taken while it stands open stops its 保存, and
// the margins typed are not written.
TEST_F(RightsAtCommandTest, ARightTakenWhileTheMarginsWindowStandsOpenStopsItsSave) {
  // Counts the rows that matched, so that renaming either row in Commands() fails the final check
  // instead of silently testing nothing.
  int tried = 0;
  for (const Case& c : Commands()) {
    const std::string name = std::string(c.window) + " " + c.command;
    if (name != "科目汇总表 打印设置" && name != "多栏帐薄 打印设置") continue;
    SCOPED_TRACE(name);
    ++tried;
    WriteOperators(m_asLoggedIn);
    std::function<void()> command = c.open(Login(), m_window->Hwnd());
    const std::string kept = fs::JoinPath(Program(), "kept.edb");  // the operator table as it stands
    ASSERT_TRUE(store::CopyTableFiles(shell::OperatorDbPath(), kept));
    const std::string before = yj::testing::FilesBelow(Program());
    win::ModalScript script;
    // The callback runs when the margins window is shown. It takes the right first, then types 33
    // into 上, presses 保存, and presses 按钮2.
    script.Drive([&](win::Hwnd) {
      forms::Form& f = shell::MarginSetupWindow::Current()->Form();
      TakeRight(c.right);
      f.Get<forms::Edit>("上")->SetText("33");
      f.Get<forms::Button>("保存")->Press();
      f.Get<forms::Button>("按钮2")->Press();
    });
    command();
    const std::vector<std::string> asked = Texts(script);  // the margins window, then the denial
    // Two boxes: the margins window itself and the denial from its 保存.
    EXPECT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
    EXPECT_EQ(asked.empty() ? std::string() : asked.back(), shell::NoRightText);
    store::CloseAllTables();
    ASSERT_TRUE(store::CopyTableFiles(kept, shell::OperatorDbPath()));
    EXPECT_TRUE(yj::testing::FilesBelow(Program()) == before) << "a file changed";
    command = nullptr;
  }
  EXPECT_EQ(tried, 2);
}

// The rights taken by a 恢复: a backup made while his group lacked 工资管理,
// 差旅专管 and 数据转移, restored through 数据备份 while those windows stand
// open. Each then refuses its next command and writes nothing.
TEST_F(RightsAtCommandTest, ARestoreThatDropsHisRightsEndsTheCommandsOfWindowsLeftOpen) {
  // All three windows are opened while he holds every right, before the backup that lacks those
  // rights exists.
  std::vector<std::function<void()>> commands;
  for (const Case& c : Commands()) {
    const std::string name = std::string(c.window) + " " + c.command;
    if (name == "工资管理 保存" || name == "差旅专管 保存" || name == "数据转移 导出")
      commands.push_back(c.open(Login(), m_window->Hwnd()));
  }
  ASSERT_EQ(commands.size(), 3u);
  // The backup is made from a table without those three rights, so restoring it brings that table
  // back.
  TakeRights({Permission::Payroll, Permission::Travel, Permission::Transfer});
  maintenance::BackupWindow backup(maintenance::MakeMaintenanceContext(Login(), m_window->Hwnd()));
  yj::testing::Named<forms::Edit>(backup, "编辑框1").SetText(fs::JoinPath(Program(), "bak"));
  AnsweringOk([&] { backup.BackupClicked(); });
  // The full table is put back before the restore, so the restore itself runs with every right and
  // only the restored table takes them away.
  WriteOperators(m_asLoggedIn);
  // Chooses the backup just written, so 恢复 uses it.
  backup.CellChosen(2, 3);
  {
    win::ModalScript script;
    // Two OK answers, the confirmation and the result. The last text must be "恢复成功", so the
    // restore really ran.
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    backup.RestoreClicked();
    ASSERT_EQ(Texts(script).back(), "恢复成功");
  }
  const std::string before = yj::testing::FilesBelow(Program());
  for (const std::function<void()>& command : commands) {
    win::ModalScript script;
    // One OK answer per command. Only the denial may be shown, so none of the three windows
    // reaches a question or a write.
    script.Reply(uikit::MsgBoxOk);
    command();
    EXPECT_EQ(Texts(script), std::vector<std::string>{std::string(shell::NoRightText)});
  }
  EXPECT_TRUE(yj::testing::FilesBelow(Program()) == before) << "a file changed";
}

}  // namespace
}  // namespace yj::app
