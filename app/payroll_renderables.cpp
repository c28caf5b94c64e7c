// The payroll windows in the render catalogue. See payroll_renderables.h.
#include "app/payroll_renderables.h"

#include <memory>
#include <string>

#include "app/render_folder.h"
#include "maintenance/pristine_tree.h"
#include "payroll/auto_fill_window.h"
#include "payroll/employee_filter_window.h"
#include "payroll/payroll_opener.h"
#include "payroll/payroll_window.h"
#include "payroll/payslip_window.h"
#include "payroll/set_design_window.h"
#include "payroll/statistics_window.h"
#include "payroll/wage_import_window.h"
#include "platform/forms/form.h"
#include "platform/forms/controls.h"
#include "platform/grid/grid.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/login_context.h"

namespace yj::app {

namespace {

// The payroll window on the sample set's month, with one window over it.
template <class Window>
struct Rendered {
  RenderFolder folder;  // always fresh: the sample books of unit 1001 as at first run
  std::unique_ptr<payroll::PayrollWindow> payroll;
  std::unique_ptr<Window> window;
  Rendered() {
    shell::LoginContext login;
    login.passwords = folder.Passwords();
    login.unitCode = maintenance::SampleUnitCode;
    login.operatorName = "系统管理员";
    login.organizationName = "砚霁示范公司";
    payroll = std::make_unique<payroll::PayrollWindow>(payroll::MakePayrollContext(login));
    payroll->Form().Show();
  }
  ~Rendered() {
    window.reset();
    payroll.reset();
    win::PumpMessages();
  }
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

void RegisterPayrollRenderables() {
  using namespace payroll;
  Register<NoWindow>("payroll", "工资管理窗口（示范帐套的本月工资表）", [](Rendered<NoWindow>& r) {
    r.payroll->WageGrid().SetCursor(2, 1);
    return r.payroll->Handle();
  });
  Register<StatisticsWindow>("wage-statistics", "工资统计（示范帐套的单帐套累计）", [](Rendered<StatisticsWindow>& r) {
    r.window = std::make_unique<StatisticsWindow>(*r.payroll);
    const text::DateParts today = text::DateFromSerial(text::Today());
    r.window->SetPeriod({today.year - 1, 1, today.year, 12});
    r.window->SetBox().SetListIndex(0);
    r.window->OneSet();
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<PayslipWindow>("payslips", "工资条打印（示范帐套的本月工资条）", [](Rendered<PayslipWindow>& r) {
    r.window = std::make_unique<PayslipWindow>(*r.payroll);
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<AutoFillWindow>("wage-autofill", "自动填列数据（奖金列）", [](Rendered<AutoFillWindow>& r) {
    r.window = std::make_unique<AutoFillWindow>(*r.payroll, 3);
    r.window->ModeBox().SetListIndex(1);
    r.window->AmountBox().SetText("100");
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<SetDesignWindow>("wage-set-design", "帐套设计（示范工资帐套）", [](Rendered<SetDesignWindow>& r) {
    r.window = std::make_unique<SetDesignWindow>(*r.payroll);
    r.window->ShowSet(0);
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<WageImportWindow>("wage-import", "工资导入", [](Rendered<WageImportWindow>& r) {
    r.window = std::make_unique<WageImportWindow>(*r.payroll);
    r.window->YearBox().SetText(text::IntToText(text::DateFromSerial(text::Today()).year));
    r.window->MonthBox().SetText("1");
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<EmployeeFilterWindow>("employee-chooser", "职工筛选器（帐套的职工选择）", [](Rendered<EmployeeFilterWindow>& r) {
    const auto set = FindWageSet(r.payroll->Context(), r.payroll->SelectedSetName());
    EmployeeList list;
    if (set) list = {set->employees, set->numbers};
    r.window = std::make_unique<EmployeeFilterWindow>(r.payroll->Context(), list);
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
  Register<EmployeeFilterWindow>("employee-adder", "职工筛选器（向工资表添加职工）", [](Rendered<EmployeeFilterWindow>& r) {
    r.window = std::make_unique<EmployeeFilterWindow>(*r.payroll);
    r.window->Form().Show();
    return r.window->Form().Handle();
  });
}

}  // namespace yj::app
