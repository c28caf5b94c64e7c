// The personnel windows in the render catalogue. See personnel_renderables.h.
#include "app/personnel_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render_commands.h"
#include "app/render_folder.h"
#include "app/render_scene.h"
#include "personnel/personnel_tables.h"
#include "personnel/registration_card.h"
#include "personnel/windows/birthday_window.h"
#include "personnel/windows/card_design_window.h"
#include "personnel/windows/column_visibility_window.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/optional_items_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_design_window.h"
#include "personnel/windows/roster_edit_window.h"
#include "personnel/windows/roster_query_window.h"
#include "personnel/windows/roster_window.h"
#include "personnel/windows/sorted_view_window.h"
#include "personnel/windows/window_size_window.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/grid/card_model.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"

namespace yj::app {

namespace {

// The folder of a scene: the demo roster, the program folder's own when it
// has one; a fresh folder for a scene that changes the design it shows.
enum class SceneFolder { ProgramsOwn, Fresh };

// The roster window of unit 1001, with one window of the module over it.
template <class Window, SceneFolder Where = SceneFolder::ProgramsOwn>
struct Rendered {
  // The template argument picks the folder: a fresh one, or one built from the roster table and
  // unit database paths.
  RenderFolder folder{
      Where == SceneFolder::Fresh
          ? RenderFolder()
          : RenderFolder(std::vector<std::string>{shell::ProgramTablePath(shell::RosterTable), shell::UnitDbPath()})};
  // Filled in the constructor, after the folder exists, because the login takes its passwords.
  shell::LoginContext login;
  std::unique_ptr<personnel::RosterWindow> roster;
  std::unique_ptr<Window> window;
  Rendered() {
    login = DefaultOperatorLogin(folder.Passwords());
    login.organizationName = "砚霁示范公司";
    // The roster window is made but not shown here; scenes that draw it behind show it themselves.
    roster = std::make_unique<personnel::RosterWindow>(personnel::MakePersonnelContext(login));
  }
  // Destroys the window on top, then the roster, then the roster a launch opened, and pumps so the
  // closes finish before the folder goes.
  ~Rendered() {
    window.reset();
    roster.reset();
    personnel::CloseRosterWindow();  // the one a launch opened
    win::PumpMessages();
  }
  // Goes through the roster window, so it needs the roster to exist; scenes build their windows on
  // this context.
  personnel::PersonnelContext& Context() { return roster->Context(); }
  // The window over the roster, made on the module's context and shown;
  // with the command of its own that the battery runs, when one is named.
  win::Hwnd ShowWindow(const char* commandName = nullptr, void (Window::*command)() = nullptr) {
    window = std::make_unique<Window>(Context());
    window->Form().Show();
    if (commandName) AddRenderCommand(window->Handle(), commandName, [w = window.get(), command] { (w->*command)(); });
    return window->Form().Handle();
  }
};

// The card of the roster's first employee, as 修改 opens it.
template <class Scene>
win::Hwnd ShowFirstEmployeeCard(Scene& r) {
  r.roster->Viewer().SetCurrentRow(0);
  r.Context().rosterEditIsNew = false;
  r.window = std::make_unique<personnel::RosterEditWindow>(r.Context());
  r.window->Form().Show();
  return r.window->Handle();
}

}  // namespace

void RegisterPersonnelRenderables() {
  using namespace personnel;
  RegisterScene<Rendered<NoWindow>>(
      "roster", "花名册窗口（人事档案，示范单位的职工花名册）",
      [](auto& r) {
        // Shown first, then row 2 is made current.
        r.roster->Form().Show();
        r.roster->Viewer().SetCurrentRow(2);
        return r.roster->Handle();
      },
      [](auto& r) { OpenRosterWindow(r.login); });
  RegisterScene<Rendered<RosterQueryWindow>>(
      "roster-query", "花名册查询窗口（部门查询后的花名册在后）",
      [](auto& r) {
        // The roster is shown before the query window, so it stands behind it.
        r.roster->Form().Show();
        r.window = std::make_unique<RosterQueryWindow>(r.Context());
        auto& items = r.window->DepartmentItems();
        const forms::Form& f = r.window->Form();
        // The second department item is picked only when there are at least two; otherwise the
        // query runs on the default selection.
        if (items.items.size() > 1) f.Get<forms::TreeBox>("部门树型框")->Select(items.items[1]);
        // Runs the query before showing, so its result is in the roster behind.
        r.window->DepartmentQuery();
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) { r.roster->ToolbarAction(6); });
  RegisterScene<Rendered<SortedViewWindow>>(
      "roster-sorted", "花名册应用扩展（排序、搜索、导出）",
      [](auto& r) {
        r.window = std::make_unique<SortedViewWindow>(r.Context());
        // Sorted by 姓名 before showing.
        r.window->Viewer().SortByColumn("姓名");
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) { r.roster->ToolbarAction(7); });
  RegisterScene<Rendered<ColumnVisibilityWindow>>(
      "roster-columns", "表格列显示与否设置", [](auto& r) { return r.ShowWindow(); },
      [](auto& r) { r.roster->ToolbarAction(8); });
  RegisterScene<Rendered<BirthdayWindow>>(
      "birthdays", "生日唤醒（今天生日的职工）",
      [](auto& r) {
        // An empty handle is passed as the window's second argument.
        r.window = std::make_unique<BirthdayWindow>(r.Context(), win::Hwnd{});
        r.window->Form().Show();
        AddRenderCommand(r.window->Handle(), "出生年月名称链接", [w = r.window.get()] { w->LinkClicked(); });
        return r.window->Form().Handle();
      },
      [](auto& r) { r.roster->OpenSettingWindow(5); });
  RegisterScene<Rendered<RosterDesignWindow>>(
      "roster-design", "人事栏目设计", [](auto& r) { return r.ShowWindow(); },
      [](auto& r) { r.roster->OpenSettingWindow(1); });
  RegisterScene<Rendered<RosterEditWindow>>(
      "roster-edit", "花名册编辑（人事登记卡上的一名职工）", [](auto& r) { return ShowFirstEmployeeCard(r); },
      [](auto& r) { r.roster->ToolbarAction(2); });
  // The card as a design may make it: the label 小灵通号码 bound to the
  // number field 应收款, so its value cell takes a number.
  RegisterScene<Rendered<RosterEditWindow, SceneFolder::Fresh>>(
      "roster-edit-number-cell", "花名册编辑（登记卡上一格绑定数值字段应收款）",
      [](auto& r) {
        CardLayers layers;
        const std::string& folder = r.Context().personnelFolder;
        // If the default card files cannot be made or loaded, the binding is skipped and the card
        // is still drawn with its usual layout.
        if (EnsureDefaultCardFiles(folder).ok && LoadCardLayers(folder, layers).ok) {
          grid::CardModel display, reference;
          display.ReplaceContent(layers.display);
          reference.ReplaceContent(layers.reference);
          // Rows and columns are counted from 1; every cell reading 小灵通号码 is bound, not just the
          // first.
          for (int row = 1; row <= display.Rows(); ++row) {
            for (int col = 1; col <= display.Columns(); ++col) {
              if (display.CellText(row, col) == "小灵通号码") BindCardCell(display, reference, row, col, "应收款", "6");
            }
          }
          // The edited layers are written back so the card built below loads the bound layout.
          layers.display = display.Content();
          layers.reference = reference.Content();
          // A failed save ends the scene with an empty handle, so nothing is drawn.
          if (!SaveCardLayers(folder, layers).ok) return win::Hwnd{};
        }
        return ShowFirstEmployeeCard(r);
      },
      [](auto& r) { r.roster->ToolbarAction(2); });
  RegisterScene<Rendered<CardDesignWindow>>(
      "card-design", "人事登记卡设计", [](auto& r) { return r.ShowWindow(); },
      [](auto& r) { r.roster->OpenSettingWindow(2); });
  RegisterScene<Rendered<DepartmentWindow>>(
      "departments", "部门分类", [](auto& r) { return r.ShowWindow("修改部门名称", &DepartmentWindow::Rename); },
      [](auto& r) { r.roster->OpenSettingWindow(3); });
  RegisterScene<Rendered<OptionalItemsWindow>>(
      "optional-items", "人事可选项目设置",
      [](auto& r) { return r.ShowWindow("添加可选内容", &OptionalItemsWindow::AddValue); },
      [](auto& r) { r.roster->OpenSettingWindow(4); });
  RegisterScene<Rendered<WindowSizeWindow>>(
      "window-size", "窗口显示调整（人事登记卡窗口的大小与缩放）",
      [](auto& r) {
        // Points the size window at the personnel ini file, under the 花名册编辑 section.
        SizeTarget target;
        target.iniPath = r.Context().personnelIniPath;
        target.section = "花名册编辑";
        r.window = std::make_unique<WindowSizeWindow>(target);
        r.window->Form().Show();
        // The card's 窗口调整 opens it: the card stands open beside the roster.
        r.roster->Viewer().SetCurrentRow(0);
        r.roster->ToolbarAction(2);
        return r.window->Form().Handle();
      },
      [](auto& r) {
        // Does nothing when no card is open, since EditWindow returns null.
        if (RosterEditWindow* card = r.roster->EditWindow()) card->SizeWindow();
      });
}

}  // namespace yj::app
