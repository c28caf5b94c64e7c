// The personnel windows in the render catalogue. See personnel_renderables.h.
#include "app/personnel_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render_folder.h"
#include "maintenance/pristine_tree.h"
#include "personnel/birthday_window.h"
#include "personnel/card_design_window.h"
#include "personnel/column_visibility_window.h"
#include "personnel/department_window.h"
#include "personnel/optional_items_window.h"
#include "personnel/personnel_opener.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_design_window.h"
#include "personnel/roster_edit_window.h"
#include "personnel/roster_query_window.h"
#include "personnel/roster_window.h"
#include "personnel/sorted_view_window.h"
#include "personnel/window_size_window.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/report/report_viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/accounting_units.h"
#include "shell/login_context.h"

namespace yj::app {

namespace {

// The roster window of unit 1001, with one window of the module over it.
template <class Window>
struct Rendered {
  // The demo roster, the program folder's own when it has one.
  RenderFolder folder{std::vector<std::string>{
      fs::JoinPath(fs::InProgramFolder("rsk"), personnel::RosterTableName), shell::UnitDbPath()}};
  std::unique_ptr<personnel::RosterWindow> roster;
  std::unique_ptr<Window> window;
  Rendered() {
    shell::LoginContext login;
    login.passwords = folder.Passwords();
    login.unitCode = maintenance::SampleUnitCode;
    login.organizationName = "砚霁示范公司";
    login.personnelFolder = fs::InProgramFolder("rsk");
    roster = std::make_unique<personnel::RosterWindow>(personnel::MakePersonnelContext(login));
  }
  ~Rendered() {
    window.reset();
    roster.reset();
    win::PumpMessages();
  }
  personnel::PersonnelContext& Context() { return roster->Context(); }
};

struct NoWindow {};

template <class Window, class Make>
void Register(const char* name, const char* description, Make make) {
  win::RegisterRenderable(name, description, [make] {
    auto rendered = std::make_shared<Rendered<Window>>();
    const win::Hwnd shown = make(*rendered);
    return win::Renderable{shown, rendered};
  });
}

}  // namespace

void RegisterPersonnelRenderables() {
  using namespace personnel;
  Register<NoWindow>("roster", "花名册窗口（人事档案，示范单位的职工花名册）", [](Rendered<NoWindow>& r) {
    r.roster->Form().Show();
    r.roster->Viewer().SetCurrentRow(2);
    return r.roster->Handle();
  });
  Register<RosterQueryWindow>("roster-query", "花名册查询窗口（部门查询后的花名册在后）",
                              [](Rendered<RosterQueryWindow>& r) {
                                r.roster->Form().Show();
                                r.window = std::make_unique<RosterQueryWindow>(r.Context());
                                auto& items = r.window->DepartmentItems();
                                if (items.items.size() > 1) r.window->Departments().Select(items.items[1]);
                                r.window->DepartmentQuery();
                                r.window->Form().Show();
                                return r.window->Form().Handle();
                              });
  Register<SortedViewWindow>("roster-sorted", "花名册应用扩展（排序、搜索、导出）", [](Rendered<SortedViewWindow>& r) {
    r.window = std::make_unique<SortedViewWindow>(r.Context());
    r.window->Viewer().SortByColumn("姓名");
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<ColumnVisibilityWindow>("roster-columns", "表格列显示与否设置", [](Rendered<ColumnVisibilityWindow>& r) {
    r.window = std::make_unique<ColumnVisibilityWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<BirthdayWindow>("birthdays", "生日唤醒（今天生日的职工）", [](Rendered<BirthdayWindow>& r) {
    r.window = std::make_unique<BirthdayWindow>(r.Context(), win::Hwnd{});
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<RosterDesignWindow>("roster-design", "人事栏目设计", [](Rendered<RosterDesignWindow>& r) {
    r.window = std::make_unique<RosterDesignWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<RosterEditWindow>("roster-edit", "花名册编辑（人事登记卡上的一名职工）", [](Rendered<RosterEditWindow>& r) {
    r.roster->Viewer().SetCurrentRow(0);
    r.Context().rosterEditIsNew = false;
    r.window = std::make_unique<RosterEditWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Handle();
  });
  Register<CardDesignWindow>("card-design", "人事登记卡设计", [](Rendered<CardDesignWindow>& r) {
    r.window = std::make_unique<CardDesignWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<DepartmentWindow>("departments", "部门分类", [](Rendered<DepartmentWindow>& r) {
    r.window = std::make_unique<DepartmentWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<OptionalItemsWindow>("optional-items", "人事可选项目设置", [](Rendered<OptionalItemsWindow>& r) {
    r.window = std::make_unique<OptionalItemsWindow>(r.Context());
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<WindowSizeWindow>("window-size", "窗口显示调整（人事登记卡窗口的大小与缩放）",
                             [](Rendered<WindowSizeWindow>& r) {
                               SizeTarget target;
                               target.iniPath = r.Context().personnelIniPath;
                               target.section = "花名册编辑";
                               r.window = std::make_unique<WindowSizeWindow>(target);
                               r.window->Form().Show();
                               return r.window->Form().Handle();
                             });
}

}  // namespace yj::app
