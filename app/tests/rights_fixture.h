// The fixture of the tests of rights judged as a command runs: the main
// window started on a set-up program folder with a real login of the default
// operator, and pswd.edb rewritten by hand while a window stands open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render_folder.h"
#include "app/startup.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "shell/books/accounting_context.h"
#include "shell/session/default_operator.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "shell/windows/main_window.h"
#include "testing/quiet_main_window.h"

namespace yj::app {

using shell::Permission;

// Each test runs against a main window started on a first-run program folder, logged in as the
// default operator without any login window.
class RightsAtCommandTest : public ::testing::Test {
 protected:
  RightsAtCommandTest() {
    shell::MainWindowServices services = yj::testing::QuietMainWindowServices(ProgramServices(), "rights");
    // The login step is replaced by a direct login of the default operator, using the operator
    // table path and password the window passes in.
    services.runLogin = [](const shell::LoginWindowRequest& request) {
      return LogInDefaultOperator(request.operatorDbPath, request.passwords.DatabasePassword());
    };
    m_window = std::make_unique<shell::MainWindow>(std::move(services));
  }

  void SetUp() override {
    ASSERT_EQ(m_window->Start(), shell::StartupResult::Running);
    ASSERT_EQ(Login().operatorName, shell::DefaultOperatorName());
    // A snapshot of the operator groups as they stood at login; tests write it back to restore the
    // table, and TakeRights edits only its first record.
    m_asLoggedIn = shell::ReadOperatorGroups(shell::OperatorDbPath(), Login().passwords.DatabasePassword());
    ASSERT_FALSE(m_asLoggedIn.empty());
    // TakeRights relies on this check that the first record is the logged-in group.
    ASSERT_EQ(m_asLoggedIn.front().groupPath, Login().groupName);
  }

  const shell::LoginContext& Login() const { return m_window->Context(); }

  // pswd.edb rewritten as a person would outside the program.
  void WriteOperators(const std::vector<shell::OperatorGroupRecord>& groups) const {
    // The table calls below are given the deciphered password, not the stored form.
    const std::string password = shell::DecipherPassword(Login().passwords.DatabasePassword());
    // Every open table is closed first, because the operator table is then created anew under the
    // same path.
    store::CloseAllTables();
    ASSERT_TRUE(store::CreateTable(shell::OperatorDbPath(), shell::OperatorGroupFields(), password));
    store::Table table;
    ASSERT_TRUE(table.Open(shell::OperatorDbPath(), password));
    for (const shell::OperatorGroupRecord& g : groups) {
      // Field order follows OperatorGroupFields; each list field is stored as one text joined with
      // "|".
      ASSERT_TRUE(table.AddRecord({g.groupPath, text::JoinTextArray(g.members, "|"),
                                   text::JoinTextArray(g.passwordHashes, "|"), g.permissionNames, g.permissionFlags,
                                   store::Value::Bytes(g.reserved), text::JoinTextArray(g.unitEntries, "|")}));
    }
    ASSERT_TRUE(table.Close());
  }
  // The group logged in to granting every right but `taken`.
  void TakeRight(Permission taken) const { TakeRights({taken}); }
  void TakeRights(const std::vector<Permission>& taken) const {
    std::vector<shell::PermissionRow> rows = shell::BuildPermissionGrid(shell::EditionCode);
    shell::SetAllPermissionFlags(rows, true);
    for (shell::PermissionRow& row : rows) {
      // Every flag starts true, so a row ends false only when its name matches one of `taken`;
      // repeated entries change nothing.
      for (Permission right : taken) row.granted = row.granted && row.name != shell::PermissionName(right);
    }
    const shell::StoredPermissionTexts lists = shell::PermissionGridToLists(rows);
    std::vector<shell::OperatorGroupRecord> groups = m_asLoggedIn;
    groups.front().permissionNames = lists.names;
    groups.front().permissionFlags = lists.flags;
    WriteOperators(groups);
  }

  static std::string Program() { return fs::ProgramFolder(); }

  // Declared before m_window, so the folder is ready before the constructor body builds the
  // window, and it outlives the window.
  RenderFolder m_folder{RenderSeeding::FirstRun};
  std::unique_ptr<shell::MainWindow> m_window;
  std::vector<shell::OperatorGroupRecord> m_asLoggedIn;
};

// An accounting window keeps a reference to the context its opener holds.
template <class W>
std::shared_ptr<W> Accounting(const shell::LoginContext& login, win::Hwnd) {
  auto context = std::make_shared<shell::AccountingContext>(shell::LoadAccountingContext(login));
  auto window = std::make_shared<W>(*context);
  // The deleter keeps both owners: it releases the window while the lambda still holds the
  // context, so the window never outlives the context it references.
  return std::shared_ptr<W>(window.get(), [window, context](W*) mutable { window.reset(); });
}

}  // namespace yj::app
