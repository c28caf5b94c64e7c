// The maintenance windows driven through their handlers with scripted
// answers: the backup window's switches, single tick, backup and restore;
// the clean-up window's questions; the transfer window's pages; closing the
// manual window during a download.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

#include "maintenance/data_archives.h"
#include "maintenance/data_cleanup.h"
#include "maintenance/first_run.h"
#include "maintenance/tests/first_run_fixture.h"
#include "maintenance/windows/backup_window.h"
#include "maintenance/windows/cleanup_window.h"
#include "maintenance/windows/maintenance_install.h"
#include "maintenance/windows/manual_download_window.h"
#include "maintenance/windows/repair_window.h"
#include "maintenance/windows/transfer_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/zip/zip.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/default_operator.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "shell/windows/launchers.h"
#include "shell/windows/main_window.h"
#include "testing/local_http_server.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"

namespace yj::maintenance {
namespace {

using yj::testing::Named;

class MaintenanceWindowsTest : public testing::SetUpFolderTest {
 protected:
  MaintenanceWindowsTest() : SetUpFolderTest(3) {}
  MaintenanceContext Context() const {
    MaintenanceContext c;
    c.passwords = m_material;
    c.mainCaption = "砚霁财务管理系统8.63.0.0";
    // The default operator the setup made, as logged in.
    c.session = {shell::OperatorDbPath(), m_material.DatabasePassword(), "管理员", shell::DefaultOperatorName(),
                 "1001"};
    return c;
  }
  // Group `group` added to pswd.edb: 小王, in unit 1001, who holds 数据转移
  // alone.
  void AddMover(const std::string& group) const {
    std::vector<shell::PermissionRow> rows = shell::BuildPermissionGrid(shell::EditionCode);
    for (shell::PermissionRow& row : rows) row.granted = row.name == "数据转移";
    const shell::StoredPermissionTexts rights = shell::PermissionGridToLists(rows);
    std::vector<shell::OperatorGroupRecord> groups = shell::ReadOperatorGroups(shell::OperatorDbPath(), Db());
    ASSERT_FALSE(groups.empty());
    store::Table table;
    ASSERT_TRUE(table.Open(shell::OperatorDbPath(), DbText()));
    ASSERT_TRUE(table.AddRecord({group, "小王", groups.front().passwordHashes.front(), rights.names, rights.flags,
                                 store::Value::Bytes(""), groups.front().unitEntries.front()}));
    ASSERT_TRUE(table.Close());
    // 单位权限 shows the group: a node of the group tree.
    std::optional<shell::TreeNodes> tree = shell::ReadTreeTable(Path("cdk\\ztfl.edb"), Db());
    ASSERT_TRUE(tree);
    tree->push_back({group, 0, 0, 0, 0, 1});
    ASSERT_TRUE(shell::SaveTreeToTable(Path("cdk\\ztfl.edb"), Db(), *tree).ok);
  }
  static std::vector<std::string> Texts(const win::ModalScript& script) {
    std::vector<std::string> texts;
    for (const auto& asked : script.Asked()) texts.push_back(asked.question.text);
    return texts;
  }
  // 数据转移 → 数据导入 from `folder` by the operator of `context`, its
  // question and its notice answered 确认; what it said.
  static std::vector<std::string> Import(const MaintenanceContext& context, const std::string& folder) {
    TransferWindow window(context);
    window.SelectTab(1);
    Named<forms::Edit>(window, "编辑框2").SetText(folder);
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
    window.ImportClicked();
    return Texts(script);
  }
};

TEST_F(MaintenanceWindowsTest, BackupWindowSwitchesTicksBacksUpAndRestores) {
  BackupWindow window(Context());
  forms::ComboBox& startupSwitch = Named<forms::ComboBox>(window, "组合框1");
  forms::TableControl& grid = Named<forms::TableControl>(window, "高级表格1");
  EXPECT_EQ(startupSwitch.ListIndex(), 1);  // no settings: 关闭
  EXPECT_EQ(Named<forms::ComboBox>(window, "组合框2").ListIndex(), 1);
  startupSwitch.SetListIndex(0);
  window.StartupSwitchChanged();
  EXPECT_TRUE(ReadBackupSettings(Settings()).startupOn);

  window.CellChosen(3, 3);
  window.CellChosen(2, 3);
  EXPECT_EQ(grid.Cell(2, 3), "√");
  EXPECT_EQ(grid.Cell(3, 3), "");

  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);  // 没有备份路径
  window.BackupClicked();
  Named<forms::Edit>(window, "编辑框1").SetText(Path("out"));
  script.Reply(uikit::MsgBoxOk);  // 备份完成
  window.BackupClicked();
  EXPECT_FALSE(grid.Cell(2, 2).empty());
  EXPECT_TRUE(fs::FileExists(Path("out\\main.yj")).There());

  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), "changed"));
  script.Reply(uikit::MsgBoxCancel);  // the question: 取消 changes nothing
  window.RestoreClicked();
  EXPECT_EQ(fs::ReadFile(Path("hsk\\1001\\pz.edb")), "changed");
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  window.RestoreClicked();
  EXPECT_NE(fs::ReadFile(Path("hsk\\1001\\pz.edb")), "changed");
  const std::vector<std::string> texts = Texts(script);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "没有备份路径，请选择路径");
  EXPECT_EQ(texts[1], "备份完成");
  EXPECT_EQ(texts[2].rfind("数据将要还原到", 0), 0u);
  EXPECT_EQ(texts[4], "恢复成功");
}

// A backup whose time was recorded but whose archive the disk would not let
// take the older one's name is said done with what is left; 恢复 of
// 上次手动备份 then brings back that backup, put in place first, never the
// older archive under the time shown.
TEST_F(MaintenanceWindowsTest, ARestoreBringsBackTheBackupOfTheTimeShownNotYetInPlace) {
  BackupWindow window(Context());
  Named<forms::Edit>(window, "编辑框1").SetText(Path("out"));
  const std::string kept = Path("hsk\\1001\\vedi.ini");
  ASSERT_TRUE(fs::WriteFile(kept, "[older]\r\n"));
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);  // 备份完成
  const std::uint64_t before = fs::detail::FileOpsForTesting(fs::detail::FileOp::Rename);
  window.BackupClicked();
  const std::uint64_t renames = fs::detail::FileOpsForTesting(fs::detail::FileOp::Rename) - before;
  ASSERT_TRUE(fs::WriteFile(kept, "[newer]\r\n"));
  SetToday(2024, 3, 16);
  // The last rename of the backup, the new archive over the older, refused.
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, static_cast<std::int64_t>(renames));
  script.Reply(uikit::MsgBoxOk);
  window.BackupClicked();
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 0);
  EXPECT_EQ(Named<forms::TableControl>(window, "高级表格1").Cell(2, 2), "2024-03-16 10:00:00");

  ASSERT_TRUE(fs::WriteFile(kept, "[since]\r\n"));
  window.CellChosen(2, 3);
  // The disk refusing that rename again: the restore does not run.
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 1);
  script.Reply(uikit::MsgBoxOk);
  window.RestoreClicked();
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Rename, 0);
  EXPECT_EQ(fs::ReadFile(kept), "[since]\r\n");
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  window.RestoreClicked();
  EXPECT_EQ(fs::ReadFile(kept), "[newer]\r\n");
  const std::vector<std::string> texts = Texts(script);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1].rfind("备份完成；", 0), 0u) << texts[1];
  EXPECT_NE(texts[1].find("下次启动时换入"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2], "恢复不能进行：新的备份 " + fs::ShownPath(Path("out\\main.yj.20240316100000")) + " 尚未换入 " +
                          fs::ShownPath(Path("out\\main.yj")) + "，请检查磁盘后重新启动程序，再恢复");
  EXPECT_EQ(texts[4], "恢复成功");
}

// The keys a person uses in the backups table (Home, Up to the headings,
// Space and Enter on a cell) never open an editor over a heading or the
// names and times: the table shows what it showed.
TEST_F(MaintenanceWindowsTest, KeysInTheBackupsTableLeaveItsHeadingsAndRows) {
  BackupWindow window(Context());
  window.Form().Show();
  forms::TableControl& grid = Named<forms::TableControl>(window, "高级表格1");
  QTableWidget& table = *qobject_cast<QTableWidget*>(win::WidgetOf(grid.Handle()));
  table.setFocus();
  table.setCurrentCell(1, 0);
  for (const Qt::Key key :
       {Qt::Key_Home, Qt::Key_Up, Qt::Key_Space, Qt::Key_Return, Qt::Key_X, Qt::Key_Return, Qt::Key_Down, Qt::Key_Space,
        Qt::Key_Return, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &table;
    QTest::keyClick(target, key);
    QApplication::processEvents();
  }
  const char* const headings[3] = {"备份名称", "备份时间", "从中恢复"};
  for (int column = 1; column <= 3; ++column) EXPECT_EQ(grid.Cell(1, column), headings[column - 1]) << column;
  EXPECT_EQ(grid.Cell(2, 1), "上次手动备份");
  EXPECT_EQ(grid.Cell(3, 1), "今天首次登陆自动备份");
}

// 备份 and 开始导出 into a folder the program owns (a data folder, or one it
// empties or removes itself: ftk, qlk.old, update\sms ...) are refused with
// nothing written, so no backup said done is later removed by the program;
// a plain folder of the user's beside them is written.
TEST_F(MaintenanceWindowsTest, BackupAndExportRefuseEveryFolderTheProgramOwns) {
  BackupWindow backup(Context());
  TransferWindow transfer(Context());
  struct Target {
    const char* what;
    shell::WindowFrame& window;
    std::function<void()> click;
    const char* archive;
    const char* refusal;
  };
  const Target targets[] = {
      {"backup", backup, [&] { backup.BackupClicked(); }, "main.yj", "备份目录不能在数据目录之内，请另选一个空白目录"},
      {"export", transfer, [&] { transfer.ExportClicked(); }, "out.yj",
       "导出目录不能在数据目录之内，请另选一个空白目录"},
  };
  std::vector<std::string> owned = fs::OwnedFolderNames();
  owned.push_back("update\\sms");
  owned.push_back("FTK/bk");
  for (const Target& target : targets) {
    for (const std::string& folder : owned) {
      SCOPED_TRACE(std::string(target.what) + " " + folder);
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk);
      Named<forms::Edit>(target.window, "编辑框1").SetText(folder);
      target.click();
      EXPECT_EQ(Texts(script), std::vector<std::string>{target.refusal});
      EXPECT_FALSE(fs::Exists(fs::JoinPath(fs::ResolvedPath(folder).Value(), target.archive)).There());
    }
    win::ModalScript script;
    script.Reply(uikit::MsgBoxOk);
    Named<forms::Edit>(target.window, "编辑框1").SetText("我的备份");
    target.click();
    EXPECT_TRUE(fs::FileExists(Path(std::string("我的备份\\") + target.archive)).There()) << target.what;
  }
}

TEST_F(MaintenanceWindowsTest, EveryWindowWearsTheMainPictureWithOnlyItsCloseButton) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<shell::WindowFrame>()> make;
  };
  const MaintenanceContext context = Context();
  const std::vector<Case> cases = {
      {"backup", [&] { return std::make_unique<BackupWindow>(context); }},
      {"transfer", [&] { return std::make_unique<TransferWindow>(context); }},
      {"cleanup", [&] { return std::make_unique<CleanupWindow>(context); }},
      {"repair", [&] { return std::make_unique<RepairWindow>(context); }},
      {"manual",
       [&] {
         ManualWindowValues values;
         values.mainCaption = context.mainCaption;
         return std::make_unique<ManualDownloadWindow>(values);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<shell::WindowFrame> window = c.make();
    ASSERT_TRUE(window->Skin().IsAttached());
    EXPECT_EQ(window->Skin().CaptionFlags(), uikit::CaptionClose);
    EXPECT_EQ(window->Skin().FixedSize(), 1);
    EXPECT_EQ(window->Skin().CornerRadius(), 0);
  }
}

TEST_F(MaintenanceWindowsTest, F1OnTheBackupWindowAsksForTheManualsBackupPage) {
  MaintenanceContext context = Context();
  std::vector<std::string> pages;
  context.showHelp = [&pages](win::Hwnd, std::string_view page) { pages.emplace_back(page); };
  BackupWindow window(context);
  win::SendMessage(window.Handle(), win::WM_KEYDOWN, win::VK_F1, 0);
  win::SendMessage(window.Handle(), win::WM_KEYDOWN, win::VK_F1 + 1, 0);  // F2: not help
  EXPECT_EQ(pages, std::vector<std::string>{"4"});
}

// 数据转移 answers the keys the other maintenance windows answer: F1 asks for
// the manual's page on the data, Esc closes the window, from the window as
// from its folder box, as 退出 does.
TEST_F(MaintenanceWindowsTest, TheTransferWindowClosesOnEscAndAsksForHelpOnF1) {
  MaintenanceContext context = Context();
  std::vector<std::string> pages;
  context.showHelp = [&pages](win::Hwnd, std::string_view page) { pages.emplace_back(page); };
  struct Case {
    const char* where;
    std::function<win::Hwnd(TransferWindow&)> target;
  };
  const Case cases[] = {
      {"the window", [](TransferWindow& w) { return w.Handle(); }},
      {"the export folder box", [](TransferWindow& w) { return Named<forms::Edit>(w, "编辑框1").Handle(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TransferWindow window(context);
    window.Form().Show();
    win::SendMessage(window.Handle(), win::WM_KEYDOWN, win::VK_F1, 0);
    EXPECT_TRUE(window.IsOpen());
    win::SendMessage(c.target(window), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    win::PumpMessages();
    EXPECT_FALSE(window.IsOpen());
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"4", "4"}));
}

// A demo database that fails (the pristine tree gone) and cannot be put
// back (a file lsbf stands where the put-back works): it never says the
// data are as they were, its mark stays for the next start, and the program
// ends, so that nobody works over data that start will replace.
TEST_F(MaintenanceWindowsTest, ADemoDatabaseLeftForTheNextStartEndsTheProgram) {
  forms::Form main("主窗", "砚霁财务管理系统", 300, 200);
  MaintenanceContext context = Context();
  context.mainWindow = main.Handle();
  CleanupWindow window(context);
  ASSERT_TRUE(fs::DeleteFolder(Path("ys")));
  ASSERT_TRUE(fs::WriteFile(Path("lsbf"), "in the way"));
  win::ModalScript script;
  script.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxOk);
  window.LoadDemoDatabaseClicked();
  const std::vector<std::string> texts = Texts(script);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].find("数据已恢复原样"), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find(DemoDatabaseLeftUnfinishedText), std::string::npos) << texts[1];
  EXPECT_TRUE(DemoDatabaseLeftUnfinished());
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(main.Handle()));
  // The next start, with the way clear, puts the data back.
  ASSERT_TRUE(fs::DeleteFile(Path("lsbf")));
  const shell::Outcome put = RecoverInterruptedDemoDatabase();
  EXPECT_TRUE(put.ok) << put.message;
  EXPECT_EQ(put.message, "上次加载演示数据被中断，数据已恢复到加载之前");
  EXPECT_FALSE(DemoDatabaseLeftUnfinished());
}

TEST_F(MaintenanceWindowsTest, CleanupWindowAsksFirstAndChangesNothingWithoutYes) {
  CleanupWindow window(Context());
  const std::int64_t vouchers = Open("hsk\\1001\\pz.edb").RecordCount();
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);  // 请选择清理项目
  window.CleanVoucherLinesClicked();
  Named<forms::RadioButton>(window, "单选框8").SetChecked(true);
  script.Reply(uikit::MsgBoxNo);
  window.CleanVoucherLinesClicked();
  script.Reply(uikit::MsgBoxCancel);  // closed: no 是
  window.MakeBlankDatabaseClicked();
  script.Reply(uikit::MsgBoxNo);
  window.LoadDemoDatabaseClicked();
  EXPECT_EQ(Open("hsk\\1001\\pz.edb").RecordCount(), vouchers);
  EXPECT_FALSE(fs::FolderExists(Path("qlk")).There());
  script.Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxOk);
  window.CleanVoucherLinesClicked();
  EXPECT_EQ(Open("hsk\\1001\\pz.edb").RecordCount(), 0);
  const std::vector<std::string> texts = Texts(script);
  EXPECT_EQ(texts.front(), "请选择清理项目");
  EXPECT_EQ(texts.back(), "清理成功");
}

// 清理库恢复 over a store whose stamp names other data (cdk\folder.ini
// deleted after 大清理): the window asks, naming the store's date and
// contents; 否 changes nothing, 是 puts the books back.
TEST_F(MaintenanceWindowsTest, CleanupStoreOfOtherDataGoesBackOnlyOnYesToAQuestionNamingIt) {
  CleanupWindow window(Context());
  const std::int64_t vouchers = Open("hsk\\1001\\pz.edb").RecordCount();
  ASSERT_GT(vouchers, 0);
  ASSERT_TRUE(MakeBlankDatabase(Db()).ok);
  ASSERT_TRUE(fs::DeleteFile(Path("cdk\\folder.ini")));
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxOk);
  window.RestoreCleanupStoreClicked();
  EXPECT_EQ(Open("hsk\\1001\\pz.edb").RecordCount(), 0);
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxYes).Reply(uikit::MsgBoxOk);
  window.RestoreCleanupStoreClicked();
  EXPECT_EQ(Open("hsk\\1001\\pz.edb").RecordCount(), vouchers);
  const std::vector<std::string> texts = Texts(script);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_NE(texts[1].find("不能确认属于这个程序目录"), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find("核算单位 1001 的帐簿"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2], "没有恢复，数据没有改变");
  EXPECT_EQ(texts[5], "恢复成功！");
}

TEST_F(MaintenanceWindowsTest, TransferWindowPagesAndImportChecks) {
  TransferWindow window(Context());
  EXPECT_TRUE(window.ExportEnabled());
  EXPECT_FALSE(window.ImportEnabled());
  window.SelectTab(1);
  EXPECT_FALSE(window.ExportEnabled());
  EXPECT_TRUE(window.ImportEnabled());
  window.SelectTab(2);
  EXPECT_TRUE(window.ExportEnabled());
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  window.ImportClicked();
  ASSERT_TRUE(fs::CreateFolder(Path("in")));
  ASSERT_TRUE(fs::WriteFile(Path("in\\out.zip"), "x"));
  Named<forms::Edit>(window, "编辑框2").SetText(Path("in"));
  window.ImportClicked();
  EXPECT_EQ(Texts(script), (std::vector<std::string>{"尚未选择文件路径", "所选择的目录不正确，请更换"}));
}

// 数据转移 → 数据导入 of the program's own export with the roster table
// dropped and another table's memo put in its place: refused whole, said in
// the window, and the roster still opens with its 450 employees.
TEST_F(MaintenanceWindowsTest, AnImportHoldingAMemoWithoutItsTableIsRefusedWhole) {
  ASSERT_TRUE(RunExport(Path("out"), Db()).ok);
  // The export as it stands, less rsk\hmc.edb, with zzkm's memo as rsk\hmc.edt.
  ASSERT_TRUE(fs::CopyFolderTree(Path("rsk"), Path("craft\\rsk")));
  ASSERT_TRUE(fs::DeleteFile(Path("craft\\rsk\\hmc.edb")));
  ASSERT_TRUE(fs::CopyFile(Path("hsk\\zzkm.edt"), Path("craft\\rsk\\hmc.edt")));
  std::vector<zip::ArchiveRoot> roots;
  for (const std::string& name : ExportNames())
    roots.push_back({name, name == "rsk" ? Path("craft\\rsk") : Path(name)});
  ASSERT_TRUE(fs::CreateFolder(Path("in")));
  ASSERT_TRUE(zip::CompressRoots(roots, Path("in\\out.yj")).ok);
  const std::optional<std::string> roster = fs::ReadFile(Path("rsk\\hmc.edb"));
  const std::optional<std::string> memo = fs::ReadFile(Path("rsk\\hmc.edt"));

  const std::vector<std::string> said = Import(Context(), Path("in"));
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[1], "导入失败：压缩文件中有 rsk\\hmc.edt，却没有它所属的表 rsk\\hmc.edb。数据没有改变。");
  EXPECT_EQ(fs::ReadFile(Path("rsk\\hmc.edb")), roster);
  EXPECT_EQ(fs::ReadFile(Path("rsk\\hmc.edt")), memo);
  EXPECT_EQ(Open("rsk\\hmc.edb").RecordCount(), 450);
}

// 数据转移 → 数据导入 brings the archive's operator table only for an
// operator whose group grants 管理员权: the window hands the routine the
// group logged in. Another operator's import takes everything else and
// says that the operator table stayed.
TEST_F(MaintenanceWindowsTest, AnImportBringsTheOperatorTableOnlyForAnAdministrator) {
  AddMover("财务");
  ASSERT_TRUE(RunExport(Path("in"), Db()).ok);
  for (const char* group : {"管理员", "财务"}) {
    SCOPED_TRACE(group);
    MaintenanceContext context = Context();
    context.session.groupName = group;
    if (context.session.groupName == "财务") context.session.operatorName = "小王";
    const std::vector<std::string> said = Import(context, Path("in"));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], std::string_view(group) == "管理员"
                           ? "导入成功"
                           : "导入成功。操作员表 " + fs::ShownPath("cdk\\pswd.edb") +
                                 " 没有导入，仍是原来的：只有拥有管理员权的操作员才能导入操作员和权限");
  }
}

TEST_F(MaintenanceWindowsTest, ClosingTheManualWindowCancelsTheDownload) {
  yj::testing::LocalHttpServer server;
  server.Set("/other/updatg/sms.manifest", {200, "name=sms.zip\nsize=5000\nsha256=" + std::string(64, 'a')});
  server.Set("/other/updatg/sms.zip", {200, std::string(5000, 'z'), 100});
  ManualWindowValues values;
  values.server = server.BaseUrl();
  ManualDownloadWindow window(values);
  window.Form().Show();
  window.DownloadClicked();
  EXPECT_FALSE(window.DownloadEnabled());
  while (!fs::FileExists(Path("update\\sms.zip.part")).There() || window.Progress() == 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window.Form().Close();
  EXPECT_FALSE(window.Downloading());
  EXPECT_FALSE(fs::FileExists(Path("update\\sms.zip.part")).There());
}

TEST_F(MaintenanceWindowsTest, HelpForAMissingManualStartsTheDownloadAndAFailureSaysWhyWhole) {
  yj::testing::LocalHttpServer server;
  server.Set("/other/updatg/sms.manifest", {404, "none"});
  ManualWindowValues values;
  values.server = server.BaseUrl();
  {
    ManualDownloadWindow waiting(values);  // opened by hand: waits for 下载更新
    EXPECT_EQ(waiting.StatusText(), StatusWaiting);
    EXPECT_FALSE(waiting.Downloading());
  }
  values.startAtOnce = true;
  win::ModalScript script;
  script.Reply(0);
  ManualDownloadWindow window(values);
  window.Form().Show();
  EXPECT_TRUE(window.Downloading());
  EXPECT_EQ(window.StatusText(), StatusDownloading);
  while (window.Downloading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The status line is short; the whole reason, said once, is in the box.
  EXPECT_EQ(window.StatusText(), "下载失败！");
  EXPECT_EQ(Texts(script), (std::vector<std::string>{"下载失败：服务器上没有这个文件"}));
  EXPECT_FALSE(fs::Exists(Path("update\\sms.zip")).There());
  window.Form().Close();
}

}  // namespace
}  // namespace yj::maintenance

namespace yj::maintenance {
namespace {

TEST_F(MaintenanceWindowsTest, TheLaunchersOpenOneInstanceOfEachWindow) {
  shell::MainWindowServices services;
  InstallMaintenance(services);
  EXPECT_TRUE(services.requestUpdate);
  EXPECT_TRUE(services.downloadManual);
  shell::LoginContext context;
  context.passwords = m_material;
  context.unitCode = "1001";
  context.permissions = shell::DefaultGroupPermissions();
  context.operatorDbPath = shell::OperatorDbPath();
  context.groupName = "管理员";
  context.operatorName = shell::DefaultOperatorName();
  for (shell::ModuleWindow module : {shell::ModuleWindow::Backup, shell::ModuleWindow::Transfer,
                                     shell::ModuleWindow::Cleanup, shell::ModuleWindow::Repair})
    EXPECT_TRUE(shell::HasModuleOpener(module));
  shell::OpenBackupWindow(context, {});
  BackupWindow* first = BackupWindow::Current();
  ASSERT_NE(first, nullptr);
  shell::OpenBackupWindow(context, {});
  EXPECT_EQ(BackupWindow::Current(), first);
  first->Form().Close();
}

}  // namespace
}  // namespace yj::maintenance

namespace yj::maintenance {
namespace {

TEST_F(MaintenanceWindowsTest, ARestoreWaitsUntilOtherModuleWindowsAreClosed) {
  std::string time;
  ASSERT_TRUE(RunManualBackup(Settings(), Db(), Path("out"), time).ok);
  BackupWindow window(Context());
  window.CellChosen(2, 3);
  forms::Form other("别的窗", "凭证录入", 200, 100);
  other.Show();
  ASSERT_TRUE(fs::WriteFile(Path("hsk\\1001\\pz.edb"), "changed"));
  win::ModalScript script;
  script.Reply(uikit::MsgBoxOk);
  window.RestoreClicked();
  EXPECT_EQ(Texts(script), (std::vector<std::string>{OtherWindowsOpenText}));
  EXPECT_EQ(fs::ReadFile(Path("hsk\\1001\\pz.edb")), "changed");
}

}  // namespace
}  // namespace yj::maintenance
