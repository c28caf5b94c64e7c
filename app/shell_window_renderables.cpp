// The shell's data windows in the render catalogue. See
// shell_window_renderables.h.
#include "app/shell_window_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render_commands.h"
#include "app/render_folder.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/fs/fs.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/books/accounting_units.h"
#include "shell/books/unit_books.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"
#include "shell/windows/account_settings_import_window.h"
#include "shell/windows/login_window.h"
#include "shell/windows/main_window.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "shell/windows/units_window.h"
#include "shell/windows/wait_popup.h"

namespace yj::app {

namespace {

// The operators and units, the program folder's own when it has them.
std::vector<std::string> OperatorsAndUnits() { return {shell::OperatorDbPath(), shell::UnitDbPath()}; }

// `folder` is the first member, so it is in place before the window reads the operator table. The
// destructor drops the window before the folder goes and restores the previous program folder.
struct RenderedLogin {
  // The program folder's own operators and units are used when both tables exist. Otherwise a
  // fresh first-run folder is laid out.
  RenderFolder folder{OperatorsAndUnits()};
  shell::LoginWindowValues values;
  std::unique_ptr<shell::UnitLoginWindow> window;
  ~RenderedLogin() { window.reset(); }
};

// The wait popup with its marker raised; gone again with the rendering.
struct RenderedWaitPopup {
  shell::WaitMarker marker;
  win::Hwnd popup;
  // The popup is destroyed only while its handle still names a window. Pumping afterwards lets the
  // destruction's messages run before the marker is destroyed.
  ~RenderedWaitPopup() {
    if (win::IsWindow(popup)) win::DestroyWindow(popup);
    win::PumpMessages();
  }
};

// Member order matters here. `context` logs in against whichever folder `folder` chose, so it must
// follow it. The destructor closes the shown window before the permissions window it may belong
// to.
template <class Window>
struct RenderedWindow {
  RenderFolder folder{OperatorsAndUnits()};
  shell::LoginContext context = DefaultOperatorLogin(folder.Passwords());
  // The permissions window whose buttons open the window, for those it opens.
  std::unique_ptr<shell::PermissionsWindow> permissions;
  std::unique_ptr<Window> window;
  ~RenderedWindow() {
    window.reset();
    permissions.reset();
  }
  // This is for windows the program opens from the permissions window's buttons. Their launch
  // routine calls through `permissions`, so it must be opened before the scene returns.
  void OpenPermissions() {
    permissions = std::make_unique<shell::PermissionsWindow>(context);
    permissions->Form().Show();
  }
};

}  // namespace

void RegisterShellWindowRenderables() {
  win::RegisterRenderable("login", "操作员登录窗口（分组、姓名、核算单位、密码）", [] {
    auto rendered = std::make_shared<RenderedLogin>();
    rendered->values.operatorDbPath = shell::OperatorDbPath();
    rendered->values.databasePassword = rendered->folder.Passwords().DatabasePassword();
    rendered->values.mainCaption = std::string(shell::ProgramTitle);
    rendered->window = std::make_unique<shell::UnitLoginWindow>(rendered->values);
    shell::UnitLoginWindow& w = *rendered->window;
    auto& groups = *w.Form().Get<forms::ComboBox>("用户组框");
    auto& names = *w.Form().Get<forms::ComboBox>("姓名框");
    // A name is picked only after a group was picked. With no groups, both boxes stay unselected.
    if (groups.ItemCount() > 0) {
      groups.SetListIndex(0);
      if (names.ItemCount() > 0) names.SetListIndex(0);
    }
    w.Form().Show();
    // The command refers to the window owned by `rendered`, so it works only while the rendering
    // keeps the scene.
    AddRenderCommand(w.Handle(), "修改密码", [&w] { w.ChangePassword(); });
    // The modal login runs on a copy of the values, leaving those the rendered window was built
    // from as they were.
    return win::Renderable{w.Handle(), rendered, [rendered] {
                             shell::LoginWindowValues values = rendered->values;
                             shell::RunUnitLoginWindow(values);
                           }};
  });
  win::RegisterRenderable("permissions", "操作员权限设置窗口（分组树、姓名表、核算单位表、权限表）", [] {
    auto rendered = std::make_shared<RenderedWindow<shell::PermissionsWindow>>();
    rendered->window = std::make_unique<shell::PermissionsWindow>(rendered->context);
    rendered->window->Form().Show();
    // The raw pointer is valid only while `rendered` holds the window.
    AddRenderCommand(rendered->window->Handle(), "设置密码", [w = rendered->window.get()] { w->SetMemberPassword(); });
    return win::Renderable{rendered->window->Handle(), rendered,
                           [rendered] { shell::OpenPermissionsWindow(win::Hwnd{}, rendered->context); }};
  });
  win::RegisterRenderable("units", "核算单位设置窗口", [] {
    auto rendered = std::make_shared<RenderedWindow<shell::UnitsWindow>>();
    // This must come first: the launch routine below opens the units window through
    // rendered->permissions.
    rendered->OpenPermissions();
    rendered->window = std::make_unique<shell::UnitsWindow>(rendered->context);
    shell::UnitsWindow& w = *rendered->window;
    auto& grid = *w.Form().Get<forms::TableControl>("核算单位表格");
    // Row 2 becomes current only when the table has at least two rows. Otherwise the table keeps
    // its own current cell.
    if (grid.Rows() >= 2) grid.SetCurrent(2, 1);
    w.Form().Show();
    return win::Renderable{w.Handle(), rendered, [rendered] { rendered->permissions->OpenUnits(); }};
  });
  win::RegisterRenderable("wait-popup", "等待条（长时间计算时显示）", [] {
    auto rendered = std::make_shared<RenderedWaitPopup>();
    // The marker is raised before ShowWaitPopup is handed it.
    rendered->marker.Raise();
    rendered->popup = shell::ShowWaitPopup(rendered->marker, {});
    return win::Renderable{rendered->popup, rendered, [rendered] { shell::ShowWaitPopup(rendered->marker, {}); }};
  });
  win::RegisterRenderable("account-import", "会计设置导入窗口", [] {
    auto rendered = std::make_shared<RenderedWindow<shell::AccountSettingsImportWindow>>();
    // The login leaves the unit folder to be filled in here from the unit code. UnitBooksFromLogin
    // then reads the books of that folder.
    rendered->context.unitFolder = shell::UnitBooksFolder(rendered->context.unitCode);
    rendered->window = std::make_unique<shell::AccountSettingsImportWindow>(
        shell::UnitBooksFromLogin(rendered->context), shell::SessionOperatorOf(rendered->context));
    shell::AccountSettingsImportWindow& w = *rendered->window;
    auto& units = *w.Form().Get<forms::ListBox>("核算单位列表");
    // The first unit is chosen only when the list holds any.
    if (units.ItemCount() > 0) units.SetListIndex(0);
    w.Form().Show();
    // The chart of accounts' 导入 opens it over the chart.
    return win::Renderable{w.Handle(), rendered, [rendered] {
                             shell::OpenAccountSettingsImportWindow(win::Hwnd{},
                                                                    shell::UnitBooksFromLogin(rendered->context),
                                                                    shell::SessionOperatorOf(rendered->context));
                           }};
  });
  win::RegisterRenderable("unit-import", "导入可核算单位窗口", [] {
    auto rendered = std::make_shared<RenderedWindow<shell::UnitImportWindow>>();
    rendered->OpenPermissions();
    // Unlike the other windows, this one is given only the database password, not the login
    // context.
    rendered->window = std::make_unique<shell::UnitImportWindow>(rendered->context.passwords.DatabasePassword());
    shell::UnitImportWindow& w = *rendered->window;
    auto& choices = *w.Form().Get<forms::ListBox>("选择列表框1");
    // The first choice is ticked only when the list has one.
    if (choices.ItemCount() > 0) choices.SetChecked(0, true);
    w.Form().Show();
    return win::Renderable{w.Form().Handle(), rendered, [rendered] { rendered->permissions->ImportUnits(); }};
  });
  win::RegisterRenderable("classification", "分类设置窗口（登录权限分组）", [] {
    auto rendered = std::make_shared<RenderedWindow<shell::ClassificationWindow>>();
    rendered->OpenPermissions();
    // The tree table sits in the system folder of whichever program folder `folder` made current.
    rendered->window = std::make_unique<shell::ClassificationWindow>(
        fs::JoinPath(fs::InProgramFolder(shell::SystemFolderName), shell::GroupTreeTableName),
        rendered->context.passwords.DatabasePassword(), "登录权限分组");
    rendered->window->Form().Show();
    // Like the other commands, this one holds a raw pointer into the scene, so it is valid only
    // while the rendering lives.
    AddRenderCommand(rendered->window->Form().Handle(), "重命名分类",
                     [w = rendered->window.get()] { w->RenameCurrent(); });
    return win::Renderable{rendered->window->Form().Handle(), rendered,
                           [rendered] { rendered->permissions->EditGroupTree(); }};
  });
}

}  // namespace yj::app
