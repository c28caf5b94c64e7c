// Test support for a rename of the operator logged in, made as he makes it:
// the operators and permissions window opened by its launcher
// (shell::OpenPermissionsWindow), his name typed over in his own row, 保存,
// and the window closed. The login is that of the one member of the one
// group of the program folder's pswd.edb, with every permission.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/win/modal_seam.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/launchers.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/shell_install.h"
#include "shell/windows/units_window.h"

namespace yj::shell::testing {

// Writes the program folder's pswd.edb (and its group tree) with the group
// `group` holding `name` alone, without password, with every permission,
// in unit 1001 (砚霁示范公司), and fills the login's operator, group,
// unit code, permissions, pswd.edb path and password material as his login
// does.
inline void LogInTheOneOperator(LoginContext& login, const PasswordMaterial& material, const std::string& group,
                                const std::string& name) {
  const std::string password = DecipherPassword(material.DatabasePassword());
  const StoredPermissionTexts every = DefaultPermissionTexts(EditionCode);
  ASSERT_TRUE(fs::CreateFolder(ProgramFolderPath(SystemFolderName)));
  const std::string operators = ProgramTablePath(OperatorTable), tree = ProgramTablePath(GroupTreeTable);
  ASSERT_TRUE(store::CreateTable(operators, OperatorGroupFields(), password)) << store::LastStoreError();
  ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), password)) << store::LastStoreError();
  store::Table table;
  ASSERT_TRUE(table.Open(operators, password));
  ASSERT_TRUE(
      table.AddRecord({group, name, "", every.names, every.flags, store::Value::Bytes("r"), "砚霁示范公司!1001"}));
  ASSERT_TRUE(table.Close());
  ASSERT_TRUE(table.Open(tree, password));
  ASSERT_TRUE(table.AddRecord({group, 0, 0, 0, 2, 1}));
  ASSERT_TRUE(table.Close());
  login.operatorName = name;
  login.groupName = group;
  login.permissions = PermissionListsFromTexts(every.names, every.flags);
  login.operatorDbPath = operators;
  login.passwords = material;
  login.unitCode = "1001";
}

// Renames the operator logged in to `newName` through the launcher of the
// operators and permissions window, as he does it; the login context
// follows (the main window's copy).
inline void RenameTheOperatorLoggedIn(LoginContext& login, const std::string& newName) {
  InstallShell();
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    ASSERT_EQ(w.Edit().groupPath, login.groupName);
    Named<forms::TableControl>(w, "姓名表").SetCell(2, 1, newName);
    ClickAt(w.Handle(), w.ButtonCentre("保存"));
    w.Form().Close();
  });
  script.Reply(Answer(0));
  OpenPermissionsWindow(login, {});
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "添加成功");
  EXPECT_EQ(login.operatorName, newName);
}

// Writes the program folder's hsdw.edb with the one unit `code` called
// `name`, and logs `login` in to it.
inline void LogInToTheOneUnit(LoginContext& login, double code, const std::string& name) {
  const std::string password = DecipherPassword(login.passwords.DatabasePassword());
  ASSERT_TRUE(store::CreateTable(UnitDbPath(), AccountingUnitFields(), password)) << store::LastStoreError();
  store::Table table;
  ASSERT_TRUE(table.Open(UnitDbPath(), password));
  ASSERT_TRUE(table.AddRecord({code, name, "地址", "法人", "电话"}));
  ASSERT_TRUE(table.Close());
  ASSERT_TRUE(fs::CreateFolder(UnitBooksFolder(UnitCodeText(code))));
  login.unitCode = UnitCodeText(code);
  login.unitName = login.organizationName = name;
}

// Renames the unit logged in to `newName` as an administrator does it: the
// operators and permissions window opened by its launcher, 核算单位设置
// from it, the unit's row chosen, its name typed, 修改, both windows
// closed. The login context follows (the main window's copy).
inline void RenameTheUnitLoggedIn(LoginContext& login, const std::string& newName) {
  InstallShell();
  win::ModalScript script;
  script.Drive([&](win::Hwnd) {
    PermissionsWindow& w = *PermissionsWindow::Current();
    ClickAt(w.Handle(), w.ButtonCentre("核算单位设置"));
    w.Form().Close();
  });
  script.Drive([&](win::Hwnd) {
    UnitsWindow& units = *UnitsWindow::Current();
    Named<forms::TableControl>(units, "核算单位表格").SetCurrent(2, 1);
    UnitInput input = units.Input();
    ASSERT_EQ(input.code, login.unitCode);
    input.name = newName;
    units.SetInput(input);
    ClickAt(units.Handle(), units.ButtonCentre("修改"));
    units.Form().Close();
  });
  script.Reply(Answer(0));  // 修改成功
  OpenPermissionsWindow(login, {});
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_EQ(script.Asked().back().question.text, "修改成功");
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(login.organizationName, newName);
}

}  // namespace yj::shell::testing
