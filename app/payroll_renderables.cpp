// The payroll windows in the render catalogue. See payroll_renderables.h.
#include "app/payroll_renderables.h"

#include <memory>
#include <string>

#include "app/render_commands.h"
#include "app/render_folder.h"
#include "app/render_scene.h"
#include "payroll/windows/auto_fill_window.h"
#include "payroll/windows/employee_filter_window.h"
#include "payroll/windows/payroll_opener.h"
#include "payroll/windows/payroll_window.h"
#include "payroll/windows/payslip_window.h"
#include "payroll/windows/set_design_window.h"
#include "payroll/windows/statistics_window.h"
#include "payroll/windows/wage_import_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/session/login_context.h"

namespace yj::app {

namespace {

// The payroll window on the sample set's month, with one window over it.
template <class Window>
struct Rendered {
  RenderFolder folder;  // always fresh: the sample books of unit 1001 as at first run
  // Filled in the constructor body, after the folder exists, because the login takes the folder's
  // passwords.
  shell::LoginContext login;
  std::unique_ptr<payroll::PayrollWindow> payroll;
  std::unique_ptr<Window> window;
  // The payroll window is made and shown here, so every scene has it under the window it draws.
  Rendered() {
    login = DefaultOperatorLogin(folder.Passwords());
    login.organizationName = "砚霁示范公司";
    payroll = std::make_unique<payroll::PayrollWindow>(payroll::MakePayrollContext(login));
    payroll->Form().Show();
  }
  // The window over the payroll window, made on it and shown.
  win::Hwnd ShowWindow() {
    window = std::make_unique<Window>(*payroll);
    window->Form().Show();
    return window->Form().Handle();
  }
  // The window over the payroll window goes first, then the payroll window, then any payroll
  // window a launch opened; pumping lets those closes finish before the folder goes.
  ~Rendered() {
    window.reset();
    payroll.reset();
    payroll::ClosePayrollWindow();  // the one a launch opened
    win::PumpMessages();
  }
};

}  // namespace

void RegisterPayrollRenderables() {
  using namespace payroll;
  // NoWindow means only the payroll window is drawn; the cursor is put on row 2, column 1.
  RegisterScene<Rendered<NoWindow>>(
      "payroll", "工资管理窗口（示范帐套的本月工资表）",
      [](auto& r) {
        r.payroll->WageGrid().SetCursor(2, 1);
        return r.payroll->Handle();
      },
      [](auto& r) { OpenPayrollModule(r.login); });
  // The period runs from January of last year to December of this year, both taken from today's
  // date.
  RegisterScene<Rendered<StatisticsWindow>>(
      "wage-statistics", "工资统计（示范帐套的单帐套累计）",
      [](auto& r) {
        r.window = std::make_unique<StatisticsWindow>(*r.payroll);
        const text::DateParts today = text::DateFromSerial(text::Today());
        r.window->SetPeriod({today.year - 1, 1, today.year, 12});
        const forms::Form& f = r.window->Form();
        // Get's result is used unchecked: the window must have 帐套框; index 0 picks the first set
        // before OneSet computes.
        f.Get<forms::ListBox>("帐套框")->SetListIndex(0);
        r.window->OneSet();
        // Shown only after the totals are computed, so the drawn window holds them.
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) { r.payroll->StatisticsClicked(); });
  // Built by ShowWindow with nothing filled in.
  RegisterScene<Rendered<PayslipWindow>>(
      "payslips", "工资条打印（示范帐套的本月工资条）", [](auto& r) { return r.ShowWindow(); },
      [](auto& r) { r.payroll->PayslipsClicked(); });
  RegisterScene<Rendered<AutoFillWindow>>(
      "wage-autofill", "自动填列数据（奖金列）",
      [](auto& r) {
        // Column 3, the same column the launch puts the payroll cursor on.
        r.window = std::make_unique<AutoFillWindow>(*r.payroll, 3);
        const forms::Form& f = r.window->Form();
        // Item 1 of 组合框1 and an amount of 100 are set before showing.
        f.Get<forms::ComboBox>("组合框1")->SetListIndex(1);
        f.Get<forms::Edit>("金额编辑框")->SetText("100");
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) {
        r.window.reset();                       // 自动填数 brings an open box back: the one drawn goes first
        r.payroll->WageGrid().SetCursor(2, 3);  // 自动填数 fills the column of the cursor
        r.payroll->AutoFillClicked();
      });
  RegisterScene<Rendered<SetDesignWindow>>(
      "wage-set-design", "帐套设计（示范工资帐套）",
      [](auto& r) {
        // Shows set 0 before the window is shown.
        r.window = std::make_unique<SetDesignWindow>(*r.payroll);
        r.window->ShowSet(0);
        r.window->Form().Show();
        // The action keeps a raw pointer to the window, which stays valid while r.window owns it;
        // `template` is needed because r's type is a generic lambda parameter.
        AddRenderCommand(r.window->Handle(), "新建帐套",
                         [w = r.window.get()] { w->Form().template Get<forms::Button>("按钮8")->Press(); });
        return r.window->Form().Handle();
      },
      [](auto& r) { r.payroll->SetDesignClicked(); });
  RegisterScene<Rendered<WageImportWindow>>(
      "wage-import", "工资导入",
      [](auto& r) {
        // The year box gets this year's number as text and the month box gets 1.
        r.window = std::make_unique<WageImportWindow>(*r.payroll);
        const forms::Form& f = r.window->Form();
        f.Get<forms::Edit>("年框")->SetText(text::IntToText(text::DateFromSerial(text::Today()).year));
        f.Get<forms::Edit>("月框")->SetText("1");
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) { r.payroll->ImportClicked(); });
  RegisterScene<Rendered<EmployeeFilterWindow>>(
      "employee-chooser", "职工筛选器（帐套的职工选择）",
      [](auto& r) {
        // The employee list stays empty when reading the sets fails or the selected set is not
        // among them.
        const WageSetList sets = ReadWageSets(r.payroll->Context());
        EmployeeList list;
        if (const WageAccountSet* set = sets ? sets->Find(r.payroll->SelectedSetName()) : nullptr)
          list = {set->employees, set->numbers};
        // Built on the payroll context with the selected set's employees and numbers.
        r.window = std::make_unique<EmployeeFilterWindow>(r.payroll->Context(), list);
        r.window->Form().Show();
        return r.window->Form().Handle();
      },
      [](auto& r) {
        // 帐套设计's 编辑 and 工资统计's 职工 ask for the employees through it.
        EmployeeList list;
        // Starts from an empty list, with the payroll window as parent.
        ChooseEmployees(r.payroll->Context(), r.payroll->Handle(), list);
      });
  // Same window type as employee-chooser, but built through ShowWindow on the payroll window
  // instead of on a list.
  RegisterScene<Rendered<EmployeeFilterWindow>>(
      "employee-adder", "职工筛选器（向工资表添加职工）", [](auto& r) { return r.ShowWindow(); },
      [](auto& r) { r.payroll->AddRowClicked(); });
}

}  // namespace yj::app
